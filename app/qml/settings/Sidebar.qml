// The sidebar: the application's name, one item per page of the main list,
// the card with the words typed, and About at its foot. On a screen too
// short for all of it, it scrolls.
import QtQuick
import QtQuick.Layouts

Flickable {
    id: sidebar
    contentHeight: Math.max(height, column.implicitHeight)
    boundsBehavior: Flickable.StopAtBounds
    interactive: column.implicitHeight > height
    clip: true

    ColumnLayout {
        id: column
        x: 12
        width: sidebar.width - 24
        height: sidebar.contentHeight
        spacing: 4

        Row {
            id: header
            leftPadding: 10
            topPadding: 58
            bottomPadding: 22
            spacing: 8
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                sourceSize: Qt.size(52, 52)
                source: "zarvik.svg"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Zarvik"
                font: Theme.ui(21, Font.Bold)
                color: Theme.ink
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: beta.implicitWidth + 14
                height: beta.implicitHeight + 4
                radius: 6
                color: "transparent"
                border.width: 1.2
                border.color: Theme.ink
                Text {
                    id: beta
                    anchors.centerIn: parent
                    text: "Beta"
                    font: Theme.ui(11, Font.DemiBold)
                    color: Theme.ink
                }
            }
        }

        Repeater {
            model: settingsWindow.sidebarNames
            delegate: SidebarItem {
                required property string modelData
                section: modelData
                Layout.fillWidth: true
            }
        }

        Item { Layout.fillHeight: true }

        PromoCard { Layout.fillWidth: true; Layout.bottomMargin: 10 }
        Rectangle { Layout.fillWidth: true; Layout.bottomMargin: 6; height: 1; color: Theme.line }
        SidebarItem { section: "about"; Layout.fillWidth: true; Layout.bottomMargin: 14 }
    }
}
