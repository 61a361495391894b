// The sheet that adds or changes one of the user's words: the spelling
// typed, and the Bangla text typed phonetically or pasted.
import QtQuick
import ".."

Sheet {
    id: sheet
    sheetWidth: 440

    Text {
        text: sheet.editor ? sheet.editor.title : ""
        textFormat: Text.PlainText
        font: Theme.displayFont
        color: Theme.ink
    }
    Column {
        width: parent.width
        spacing: 6
        Text { text: qsTr("When I type"); font: Theme.ui(13, Font.Medium); color: Theme.ink }
        Field {
            objectName: "romanField"
            width: parent.width
            placeholderText: qsTr("e.g. tbn")
            text: sheet.editor ? sheet.editor.roman : ""
            onTextEdited: sheet.editor.roman = text
            focus: true
        }
    }
    Column {
        width: parent.width
        spacing: 6
        Text { text: qsTr("Zarvik suggests"); font: Theme.ui(13, Font.Medium); color: Theme.ink }
        Field {
            objectName: "sourceField"
            width: parent.width
            placeholderText: sheet.editor ? qsTr(sheet.editor.sourcePlaceholder) : ""
            text: sheet.editor ? sheet.editor.source : ""
            onTextEdited: sheet.editor.source = text
        }
        Check {
            text: qsTr("Convert from phonetic spelling")
            on: sheet.editor !== null && sheet.editor.phonetic
            onToggledTo: value => sheet.editor.phonetic = value
        }
    }
    Rectangle {
        width: parent.width
        height: preview.implicitHeight + 28
        radius: 10
        color: Theme.surface
        Text {
            id: preview
            objectName: "preview"
            x: 14
            y: 14
            width: parent.width - 28
            text: sheet.editor ? sheet.editor.preview : " "
            textFormat: Text.PlainText
            font.family: Theme.banglaFamily
            font.pixelSize: 22
            color: Theme.ink
            elide: Text.ElideRight
        }
    }
}
