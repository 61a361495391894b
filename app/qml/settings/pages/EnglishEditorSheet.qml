// The sheet that adds an English word, or edits one: its Bangla spellings
// in order of preference, and whether the ordinary Bangla word the spelling
// also types keeps its place first.
import QtQuick
import ".."

Sheet {
    id: sheet
    sheetWidth: 520
    readonly property var sources: editor ? editor.sources : []

    Text {
        width: parent.width
        text: sheet.editor ? sheet.editor.title : ""
        textFormat: Text.PlainText
        font: Theme.displayFont
        color: Theme.ink
        elide: Text.ElideRight
    }
    Column {
        visible: sheet.editor !== null && sheet.editor.isNew
        width: parent.width
        spacing: 6
        Text { text: qsTr("English spelling"); font: Theme.ui(13, Font.Medium); color: Theme.ink }
        Field {
            objectName: "englishField"
            width: parent.width
            placeholderText: qsTr("e.g. thanks")
            text: sheet.editor ? sheet.editor.english : ""
            onTextEdited: sheet.editor.english = text
            focus: visible
        }
        Text {
            objectName: "duplicateWarning"
            visible: sheet.editor !== null && sheet.editor.isDuplicate
            text: qsTr("“%1” is already in the list. Saving replaces it.").arg(sheet.editor ? sheet.editor.englishKey : "")
            textFormat: Text.PlainText
            font: Theme.smallFont
            color: Theme.muted
        }
    }
    Column {
        width: parent.width
        spacing: 6
        Text { text: qsTr("In Bangla"); font: Theme.ui(13, Font.Medium); color: Theme.ink }
        Repeater {
            // By count, so typing in a field never rebuilds the fields.
            model: sheet.sources.length
            delegate: Row {
                required property int index
                spacing: 8
                Field {
                    objectName: "spellingField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: sheet.availableWidth - 128 - (sheet.sources.length > 1 ? 28 : 0)
                    placeholderText: index > 0 ? qsTr("Another spelling")
                                     : sheet.editor && sheet.editor.phonetic ? qsTr("Type it the Zidi way, e.g. thyaNks")
                                     : qsTr("Paste Bangla, e.g. থ্যাংকস")
                    text: sheet.sources[index] !== undefined ? sheet.sources[index] : ""
                    onTextEdited: sheet.editor.setSource(index, text)
                    font: Theme.banglaFont
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 120
                    text: sheet.editor && sheet.editor.phonetic ? sheet.editor.previews[index] : " "
                    textFormat: Text.PlainText
                    font: Theme.banglaFont
                    color: Theme.ink
                    elide: Text.ElideRight
                }
                IconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: sheet.sources.length > 1
                    symbol: "circle-minus"
                    onClicked: sheet.editor.removeSpelling(index)
                }
            }
        }
        Item {
            width: parent.width
            height: Math.max(addLink.implicitHeight, convert.implicitHeight)
            Text {
                id: addLink
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Add another spelling")
                font: Theme.smallFont
                color: Theme.good
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: sheet.editor.addSpelling()
                }
            }
            Check {
                id: convert
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Convert from phonetic spelling")
                on: sheet.editor !== null && sheet.editor.phonetic
                onToggledTo: value => sheet.editor.phonetic = value
            }
        }
        Text {
            width: parent.width
            text: qsTr("The first spelling is the one Zarvik picks; the others are offered underneath.")
            font: Theme.smallFont
            color: Theme.faint
            wrapMode: Text.Wrap
        }
    }
    Column {
        width: parent.width
        spacing: 4
        Check {
            objectName: "banglaFirstBox"
            text: qsTr("Keep the ordinary Bangla word first")
            font: Theme.ui(13)
            textColor: Theme.ink
            on: sheet.editor !== null && sheet.editor.banglaFirst
            onToggledTo: value => sheet.editor.banglaFirst = value
        }
        Text {
            width: parent.width
            text: sheet.editor ? sheet.editor.explanation : ""
            textFormat: Text.PlainText
            font: Theme.smallFont
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
}
