// The text being checked: plain text only, its misspelt words underlined
// and the one being corrected highlighted and scrolled into sight. The page
// model keeps the text and the marks in line with the editor.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Rectangle {
    id: box
    property QtObject page: null

    height: 190
    radius: 12
    color: Theme.card
    border.width: 1
    border.color: Theme.line
    clip: true

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 1
        contentWidth: width
        contentHeight: area.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        TextArea.flickable: TextArea {
            id: area
            objectName: "spellText"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            persistentSelection: true
            padding: 12
            font.family: Theme.banglaFamily
            font.pixelSize: 16
            color: Theme.ink
            selectionColor: Theme.muted
            background: null
        }
    }

    Text {
        x: 17
        y: 14
        visible: area.length === 0
        text: qsTr("Paste Bangla text here, or click Paste above.")
        font: Theme.banglaFont
        color: Theme.faint
    }

    Component.onCompleted: if (page) {
        page.textView.editor = area
        page.textView.dark = Qt.binding(() => Theme.dark)
    }
    Connections {
        target: box.page ? box.page.textView : null
        function onScrollRequested(start, end) {
            const r = area.positionToRectangle(start)
            if (r.y < flick.contentY || r.y + r.height > flick.contentY + flick.height)
                flick.contentY = Math.max(0, Math.min(r.y - flick.height / 3, flick.contentHeight - flick.height))
        }
    }
}
