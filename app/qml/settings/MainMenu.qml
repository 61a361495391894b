// The application's menus while the settings window is open: Zarvik, Edit
// and Window, with their keyboard shortcuts.
import QtQuick
import QtQuick.Controls.Basic

Row {
    id: bar
    spacing: 2

    component MenuTitle: Text {
        property Menu menu
        font: Theme.ui(13, Font.Medium)
        color: Theme.muted
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        MouseArea { anchors.fill: parent; onClicked: parent.menu.popup(parent, 0, parent.height) }
    }

    // Edit actions go to whatever text field holds the focus.
    function edit(action) {
        const item = bar.Window.activeFocusItem
        if (item && typeof item[action] === "function") item[action]()
    }

    MenuTitle {
        text: "Zarvik"
        menu: Menu {
            Action { text: "About Zarvik"; onTriggered: settingsWindow.showAbout() }
            MenuItem {
                text: settingsWindow.restartTitle
                visible: settingsWindow.restartTitle.length > 0
                height: visible ? implicitHeight : 0
                onTriggered: settingsWindow.restartToUpdate()
            }
            MenuSeparator {}
            Action { text: "Settings…"; shortcut: "Ctrl+,"; onTriggered: settingsWindow.showKeyboard() }
            MenuSeparator {}
            Action { text: "Hide Zarvik"; shortcut: "Ctrl+H"; onTriggered: settingsWindow.hide() }
            Action { text: "Close Zarvik"; shortcut: "Ctrl+Q"; onTriggered: settingsWindow.close() }
        }
    }
    MenuTitle {
        text: "Edit"
        menu: Menu {
            Action { text: "Undo"; shortcut: StandardKey.Undo; onTriggered: bar.edit("undo") }
            Action { text: "Redo"; shortcut: "Ctrl+Shift+Z"; onTriggered: bar.edit("redo") }
            MenuSeparator {}
            Action { text: "Cut"; shortcut: StandardKey.Cut; onTriggered: bar.edit("cut") }
            Action { text: "Copy"; shortcut: StandardKey.Copy; onTriggered: bar.edit("copy") }
            Action { text: "Paste"; shortcut: StandardKey.Paste; onTriggered: bar.edit("paste") }
            Action { text: "Select All"; shortcut: StandardKey.SelectAll; onTriggered: bar.edit("selectAll") }
        }
    }
    MenuTitle {
        text: "Window"
        menu: Menu {
            Action { text: "Minimize"; shortcut: "Ctrl+M"; onTriggered: settingsWindow.hide() }
            Action { text: "Close"; shortcut: StandardKey.Close; onTriggered: settingsWindow.close() }
        }
    }
}
