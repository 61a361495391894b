// Spell checker: a pasted or handed-over Bangla text, checked on every
// change; its misspelt words walked through and corrected, ignored or
// added; the classes of words to skip; the words the user added.
import QtQuick
import ".."

Page {
    id: page
    property QtObject pageModel
    // The model watches the stores; it goes with its page rather than
    // whenever the script engine collects it, so a page that is gone never
    // takes a text handed to the next one.
    Component.onDestruction: if (pageModel) pageModel.destroy()
    readonly property bool hasText: pageModel !== null && pageModel.text.length > 0

    title: "Spell checker"
    subtitle: "Zidi's Bangla spell checker. Paste your text, fix each word it doesn't know, then copy the text back."
    accessory: Row {
        spacing: 8
        PillButton {
            objectName: "pasteButton"
            kind: "plain"
            text: qsTr("Paste")
            onClicked: page.pageModel.paste()
        }
        PillButton {
            objectName: "copyButton"
            kind: "primary"
            text: page.pageModel && page.pageModel.copied ? qsTr("Copied") : qsTr("Copy text")
            enabled: page.hasText
            opacity: enabled ? (pressed ? 0.75 : 1) : 0.4
            onClicked: page.pageModel.copy()
        }
    }

    Column {
        width: parent.width
        spacing: 10
        Item {
            width: parent.width
            height: Math.max(yourText.height, clear.height)
            Eyebrow { id: yourText; anchors.verticalCenter: parent.verticalCenter; text: "Your text" }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                visible: page.hasText
                Text {
                    objectName: "status"
                    readonly property int remaining: page.pageModel ? page.pageModel.remaining : 0
                    text: remaining === 0 ? qsTr("No spelling mistakes") : remaining + qsTr(" to check")
                    font: Theme.smallFont
                    color: remaining === 0 ? (Theme.dark ? "#30d158" : "#248a3d") : Theme.muted
                }
                Text {
                    id: clear
                    text: qsTr("Clear")
                    font: Theme.smallFont
                    color: Theme.muted
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: page.pageModel.clear() }
                }
            }
        }
        SpellTextArea {
            width: parent.width
            page: page.pageModel
        }
    }

    // The correction panel, while a word waits.
    Rectangle {
        objectName: "correctionPanel"
        visible: page.pageModel !== null && page.pageModel.hasCurrent
        width: parent.width
        height: visible ? panel.height + 36 : 0
        radius: 12
        color: Theme.card
        border.width: 1
        border.color: Theme.line
        Column {
            id: panel
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 14
            Row {
                spacing: 10
                Text {
                    anchors.baseline: word.baseline
                    text: qsTr("Not in the dictionary")
                    font: Theme.smallFont
                    color: Theme.muted
                }
                Text {
                    id: word
                    objectName: "currentWord"
                    text: page.pageModel ? page.pageModel.currentWord : ""
                    textFormat: Text.PlainText
                    font.family: Theme.banglaFamily
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    color: Theme.dark ? "#ff453a" : "#d70015"
                }
            }
            Text {
                visible: page.pageModel !== null && page.pageModel.shownSuggestions.length === 0 && !page.pageModel.offersMore
                text: qsTr("No suggestions")
                font: Theme.bodyFont
                color: Theme.muted
            }
            Flow {
                visible: page.pageModel !== null && (page.pageModel.shownSuggestions.length > 0 || page.pageModel.offersMore)
                width: parent.width
                spacing: 8
                Repeater {
                    model: page.pageModel ? page.pageModel.shownSuggestions : []
                    delegate: Rectangle {
                        required property string modelData
                        readonly property bool chosen: page.pageModel.changeTo === modelData
                        objectName: "suggestion"
                        width: chipText.implicitWidth + 24
                        height: chipText.implicitHeight + 12
                        radius: 8
                        color: chosen ? Theme.inverse : Theme.surface
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: modelData
                            textFormat: Text.PlainText
                            font: Theme.banglaFont
                            color: parent.chosen ? Theme.inverseInk : Theme.ink
                        }
                        TapHandler {
                            onTapped: page.pageModel.changeTo = modelData
                            onDoubleTapped: page.pageModel.applySuggestion(modelData)
                        }
                    }
                }
                Text {
                    objectName: "moreButton"
                    visible: page.pageModel !== null && page.pageModel.offersMore
                    topPadding: 6
                    bottomPadding: 6
                    text: qsTr("More…")
                    font: Theme.smallFont
                    color: Theme.good
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: page.pageModel.showAll() }
                }
            }
            Row {
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Change to")
                    font: Theme.smallFont
                    color: Theme.muted
                }
                Field {
                    objectName: "changeToField"
                    width: Math.min(260, panel.width - 80)
                    font: Theme.banglaFont
                    text: page.pageModel ? page.pageModel.changeTo : ""
                    onTextEdited: page.pageModel.changeTo = text
                    onAccepted: page.pageModel.change()
                }
            }
            Row {
                spacing: 8
                readonly property bool canChange: page.pageModel !== null && page.pageModel.changeTo.length > 0
                PillButton {
                    kind: "primary"
                    text: qsTr("Change")
                    enabled: parent.canChange
                    opacity: enabled ? (pressed ? 0.75 : 1) : 0.4
                    onClicked: page.pageModel.change()
                }
                PillButton {
                    kind: "plain"
                    text: qsTr("Change all")
                    enabled: parent.canChange
                    opacity: enabled ? (pressed ? 0.75 : 1) : 0.4
                    onClicked: page.pageModel.changeAll()
                }
                Item { width: 8; height: 1 }
                PillButton { kind: "plain"; text: qsTr("Ignore"); onClicked: page.pageModel.ignore() }
                PillButton { kind: "plain"; text: qsTr("Ignore all"); onClicked: page.pageModel.ignoreAll() }
                PillButton { kind: "plain"; text: qsTr("Add to dictionary"); onClicked: page.pageModel.addToDictionary() }
            }
        }
    }

    Section {
        title: "Skip these words"
        RowGroup {
            SettingRow {
                title: qsTr("Words with one letter")
                detail: qsTr("Such as ও and ক.")
                Toggle { checked: page.pageModel !== null && page.pageModel.ignoreSingle; onToggled: page.pageModel.ignoreSingle = checked }
            }
            SettingRow {
                title: qsTr("Words with numbers")
                detail: qsTr("Such as ২টি and ১০ম.")
                Toggle { checked: page.pageModel !== null && page.pageModel.ignoreNumbers; onToggled: page.pageModel.ignoreNumbers = checked }
            }
            SettingRow {
                title: qsTr("Words with Assamese letters")
                detail: qsTr("ৰ and ৱ.")
                Toggle { checked: page.pageModel !== null && page.pageModel.ignoreAssamese; onToggled: page.pageModel.ignoreAssamese = checked }
            }
            SettingRow {
                title: qsTr("Words with old Bangla letters")
                detail: qsTr("Such as ঌ, ৠ and the old currency signs.")
                last: true
                Toggle { checked: page.pageModel !== null && page.pageModel.ignoreAncient; onToggled: page.pageModel.ignoreAncient = checked }
            }
        }
    }

    Section {
        objectName: "addedWords"
        visible: page.pageModel !== null && page.pageModel.myWords.length > 0
        title: "Words you added"
        FlowChips {
            items: page.pageModel ? page.pageModel.myWords : []
            onRemove: word => page.pageModel.removeWord(word)
        }
    }
}
