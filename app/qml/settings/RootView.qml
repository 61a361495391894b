// The whole content of the settings window: the sidebar on the left, the
// current page in a rounded card on the right, the account corner at the
// top right and, when asked, the share overlay over everything.
import QtQuick

Item {
    id: root
    objectName: "rootView"
    // The account menu: open while the corner shows its card.
    property bool accountMenu: false

    Sidebar {
        id: sidebar
        width: 212
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
    }

    Rectangle {
        id: pageCard
        objectName: "pageCard"
        anchors { left: sidebar.right; right: parent.right; top: parent.top; bottom: parent.bottom
                  topMargin: 52; rightMargin: 10; bottomMargin: 10 }
        color: Theme.card
        radius: 12
        clip: true

        // Only the current page exists; a page switched away from and back
        // to starts from its first state.
        Loader {
            id: pageLoader
            objectName: "pageLoader"
            anchors.fill: parent
            anchors.margins: 1
            readonly property string current: navigation.section
            onCurrentChanged: show()
            Component.onCompleted: show()
            function show() {
                const model = settingsWindow.pageModel(current)
                const source = settingsWindow.pageSource(current)
                if (model) setSource(source, { pageModel: model })
                else setSource(source)
            }
            onStatusChanged: {
                if (status === Loader.Error)
                    setSource("PendingPage.qml", { title: settingsWindow.title(current) })
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: Theme.line
        }
    }

    MainMenu {
        x: 12
        y: 6
    }

    // While the account menu is open a click anywhere else only closes it.
    MouseArea {
        anchors.fill: parent
        visible: root.accountMenu
        acceptedButtons: Qt.AllButtons
        onClicked: root.accountMenu = false
        onWheel: (wheel) => wheel.accepted = true
    }

    AccountCorner {
        anchors { top: parent.top; right: parent.right; topMargin: 5; rightMargin: 14 }
        open: root.accountMenu
        onToggled: root.accountMenu = !root.accountMenu
        onDismissed: root.accountMenu = false
    }

    Loader {
        anchors.fill: parent
        active: navigation.showShare
        source: "ShareSheet.qml"
        z: 10
    }
}
