// The application's menus while the settings window is open: Zarvik, Edit
// and Window. Their keyboard shortcuts hold from the start; a menu itself
// is made the first time it opens.
import QtQuick
import QtQuick.Controls.Basic

Row {
    id: bar
    spacing: 2

    component MenuTitle: Text {
        id: title
        property Component menu
        font: Theme.ui(13, Font.Medium)
        color: Theme.muted
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        Loader { id: holder; active: false; sourceComponent: title.menu }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                holder.active = true
                holder.item.popup(title, 0, title.height)
            }
        }
    }

    // Edit actions go to whatever text field holds the focus.
    function edit(action) {
        const item = bar.Window.activeFocusItem
        if (item && typeof item[action] === "function") item[action]()
    }

    Shortcut { sequence: "Ctrl+,"; onActivated: settingsWindow.showKeyboard() }
    Shortcut { sequence: "Ctrl+H"; onActivated: settingsWindow.hide() }
    Shortcut { sequence: "Ctrl+Q"; onActivated: settingsWindow.close() }
    Shortcut { sequence: "Ctrl+M"; onActivated: settingsWindow.hide() }
    Shortcut { sequence: "Ctrl+W"; onActivated: settingsWindow.close() }

    MenuTitle {
        text: "Zarvik"
        menu: Menu {
            MenuItem { text: "About Zarvik"; onTriggered: settingsWindow.showAbout() }
            MenuItem {
                text: settingsWindow.restartTitle
                visible: settingsWindow.restartTitle.length > 0
                height: visible ? implicitHeight : 0
                onTriggered: settingsWindow.restartToUpdate()
            }
            MenuSeparator {}
            MenuItem { text: "Settings…\tCtrl+,"; onTriggered: settingsWindow.showKeyboard() }
            MenuSeparator {}
            MenuItem { text: "Hide Zarvik\tCtrl+H"; onTriggered: settingsWindow.hide() }
            MenuItem { text: "Close Zarvik\tCtrl+Q"; onTriggered: settingsWindow.close() }
        }
    }
    MenuTitle {
        text: "Edit"
        menu: Menu {
            MenuItem { text: "Undo\tCtrl+Z"; onTriggered: bar.edit("undo") }
            MenuItem { text: "Redo\tCtrl+Shift+Z"; onTriggered: bar.edit("redo") }
            MenuSeparator {}
            MenuItem { text: "Cut\tCtrl+X"; onTriggered: bar.edit("cut") }
            MenuItem { text: "Copy\tCtrl+C"; onTriggered: bar.edit("copy") }
            MenuItem { text: "Paste\tCtrl+V"; onTriggered: bar.edit("paste") }
            MenuItem { text: "Select All\tCtrl+A"; onTriggered: bar.edit("selectAll") }
        }
    }
    MenuTitle {
        text: "Window"
        menu: Menu {
            MenuItem { text: "Minimize\tCtrl+M"; onTriggered: settingsWindow.hide() }
            MenuItem { text: "Close\tCtrl+W"; onTriggered: settingsWindow.close() }
        }
    }
}
