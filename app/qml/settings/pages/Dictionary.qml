// Dictionary: the user's own words, which Zarvik offers first whenever
// their spelling is typed, and the English words written in Bangla, on two
// tabs; the open command names the tab.
import QtQuick
import ".."

Page {
    id: page
    property QtObject pageModel
    // The model watches the stores; it goes with its page rather than
    // whenever the script engine collects it, so a page that is gone never
    // takes a text handed to the next one.
    Component.onDestruction: if (pageModel) pageModel.destroy()
    readonly property int tab: pageModel ? pageModel.tab : 0
    readonly property var words: pageModel ? pageModel.words : []

    title: "Dictionary"
    subtitle: "Names, places and shortcuts Zarvik should always suggest first."
    accessory: PillButton {
        objectName: "addButton"
        kind: "primary"
        text: page.tab === 1 ? qsTr("Add English word") : qsTr("Add new")
        onClicked: page.tab === 1 ? page.pageModel.addEnglishWord() : page.pageModel.addWord()
    }

    // The text tabs, the chosen one underlined, over a hairline.
    Column {
        width: parent.width
        Row {
            spacing: 34
            Repeater {
                model: [qsTr("Your words"), qsTr("English words")]
                delegate: Column {
                    required property int index
                    required property string modelData
                    spacing: 10
                    Text {
                        id: tabTitle
                        objectName: "tab" + index
                        text: modelData
                        font: Theme.ui(16, Font.Medium)
                        color: page.tab === index ? Theme.ink : Theme.muted
                    }
                    Rectangle {
                        width: tabTitle.width
                        height: 2
                        color: page.tab === index ? Theme.ink : "transparent"
                    }
                    TapHandler { onTapped: page.pageModel.tab = index }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.line }
    }

    RowGroup {
        objectName: "wordList"
        visible: page.tab === 0 && page.words.length > 0
        Repeater {
            model: page.words
            delegate: SpellingRow {
                id: row
                required property var modelData
                spelling: modelData.roman
                bangla: modelData.text
                last: modelData.last
                onDoubleClicked: page.pageModel.editWord(modelData.id)
                buttons: [
                    IconButton { symbol: "pencil"; onClicked: page.pageModel.editWord(row.modelData.id) },
                    IconButton { symbol: "trash-2"; onClicked: page.pageModel.deleteWord(row.modelData.id) }
                ]
            }
        }
    }

    Rectangle {
        objectName: "emptyState"
        visible: page.tab === 0 && page.words.length === 0
        width: parent.width
        height: empty.height + 112
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
        Column {
            id: empty
            y: 56
            width: parent.width
            spacing: 14
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "book-a"; size: 30; color: Theme.faint }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Your dictionary is empty")
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.ink
            }
            Text {
                width: parent.width - 36
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                text: Theme.withBangla(qsTr("Add a word and Zarvik will offer it first whenever you type its spelling.")) + "<br>"
                      + Theme.withBangla(qsTr("For example “tbn” → তোবারিন, or “ssa” → সালাম ও শুভেচ্ছা।"))
                font.family: Theme.uiFamily
                font.pixelSize: 13
                color: Theme.muted
            }
            Item {
                width: parent.width
                height: first.height + 4
                PillButton {
                    id: first
                    y: 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "accent"
                    text: qsTr("Add your first word")
                    onClicked: page.pageModel.addWord()
                }
            }
        }
    }

    Loader {
        width: parent.width
        active: page.tab === 1 && page.pageModel !== null
        visible: active
        sourceComponent: EnglishWordsTab { width: parent ? parent.width : 0; tab: page.pageModel.english }
    }

    WordEditorSheet { editor: page.pageModel ? page.pageModel.editor : null }
    EnglishEditorSheet { editor: page.pageModel ? page.pageModel.englishEditor : null }
}
