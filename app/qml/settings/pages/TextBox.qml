// The rounded text box of the converter (and the spell checker): an editor,
// or a read-only text that can be selected and scrolls. It grows with its
// text from its least height up to 240 points.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Rectangle {
    id: box
    property string text
    property font font: Theme.banglaFont
    property string placeholder
    property bool editable: true
    property real minHeight: 130
    // The text the user typed, for an editable box.
    signal edited(string text)

    width: parent ? parent.width : 400
    height: Math.min(240, Math.max(minHeight, (editable ? editor.contentHeight + 20 : shown.contentHeight + 28)))
    radius: 12
    color: Theme.card
    border.width: 1
    border.color: Theme.line
    clip: true

    Text {
        visible: box.text.length === 0
        x: 17
        y: 14
        width: box.width - 34
        text: box.placeholder
        font: box.font
        color: Theme.faint
        wrapMode: Text.Wrap
    }

    ScrollView {
        id: editorScroll
        visible: box.editable
        anchors.fill: parent
        anchors.margins: 10
        TextArea {
            id: editor
            objectName: "editor"
            text: box.text
            font: box.font
            color: Theme.ink
            wrapMode: TextEdit.Wrap
            background: null
            padding: 0
            selectByMouse: true
            onTextChanged: if (text !== box.text) box.edited(text)
        }
    }

    Flickable {
        id: reader
        visible: !box.editable
        anchors { fill: parent; leftMargin: 15; rightMargin: 15; topMargin: 14; bottomMargin: 14 }
        contentWidth: width
        contentHeight: shown.contentHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        TextEdit {
            id: shown
            width: reader.width
            readOnly: true
            selectByMouse: true
            text: box.editable ? "" : box.text
            font: box.font
            color: Theme.ink
            wrapMode: TextEdit.Wrap
        }
    }
}
