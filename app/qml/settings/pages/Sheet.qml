// The modal sheet of an editor: its fields, then Cancel and Save. Escape
// cancels; Return saves while Save is enabled. The sheet shows while the
// page holds an editor and goes when the editor closes.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import ".."

Popup {
    id: sheet
    // The editor being shown (a model with canSave, save() and cancel()).
    property QtObject editor: null
    property int sheetWidth: 440
    default property alias content: body.data

    parent: T.Overlay.overlay
    modal: true
    visible: editor !== null
    closePolicy: Popup.NoAutoClose
    width: sheetWidth
    x: Math.round((parent.width - width) / 2)
    y: Math.max(12, Math.round((parent.height - height) / 3))
    padding: 28
    background: Rectangle {
        color: Theme.card
        radius: 12
        border.width: 1
        border.color: Theme.line
    }
    T.Overlay.modal: Rectangle { color: Theme.dark ? "#99000000" : "#55000000" }

    contentItem: Column {
        spacing: 18
        Column {
            id: body
            width: parent.width
            spacing: 18
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            PillButton {
                objectName: "cancelButton"
                kind: "plain"
                text: qsTr("Cancel")
                onClicked: sheet.editor.cancel()
            }
            PillButton {
                objectName: "saveButton"
                kind: "primary"
                text: qsTr("Save")
                enabled: sheet.editor !== null && sheet.editor.canSave
                opacity: enabled ? (pressed ? 0.75 : 1) : 0.4
                onClicked: sheet.editor.save()
            }
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: sheet.visible
        onActivated: sheet.editor.cancel()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible && sheet.editor !== null && sheet.editor.canSave
        onActivated: sheet.editor.save()
    }
}
