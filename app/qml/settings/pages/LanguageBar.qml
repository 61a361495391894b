// One bar split between the Bangla and the English words.
import QtQuick
import ".."

Item {
    id: bar
    objectName: "languageBar"
    property QtObject model
    width: parent ? parent.width : implicitWidth
    height: 28
    InsightsPalette { id: colours }
    readonly property real banglaWidth: model && model.revision >= 0 ? model.banglaWidth(width) : 70

    Rectangle {
        id: bangla
        width: bar.banglaWidth + 10
        height: 28
        radius: 4
        color: colours.blue
        clip: true
        Row {
            x: 10
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            Icon { name: "languages"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: qsTr("বাংলা"); font.family: Theme.banglaFamily; font.pixelSize: 13; font.weight: Font.Medium; color: "white" }
        }
    }
    Rectangle {
        x: bangla.width + 4
        width: Math.max(0, bar.width - x)
        height: 28
        radius: 4
        color: colours.sky
        clip: true
        Row {
            x: 10
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            Icon { name: "type"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: qsTr("English"); font: Theme.ui(13, Font.Medium); color: "white" }
        }
    }
}
