// How typed Latin letters become Bangla: the typing mode, the suggestion
// window's rows, smart typing and learning, digits and punctuation.
import QtQuick
import ".."

Page {
    id: page
    property QtObject pageModel
    readonly property bool phoneticOnly: settings.typingMode === "phoneticOnly"

    title: "Keyboard"
    subtitle: "How Zarvik turns what you type into Bangla."
    Component.onCompleted: if (pageModel) pageModel.refreshCounts()

    component ModeCard: Rectangle {
        id: card
        property string mode
        property string cardTitle
        property string badge
        property string detail
        readonly property bool selected: settings.typingMode === mode
        objectName: "mode-" + mode
        width: parent ? parent.width : 0
        height: cardRow.height + 32
        radius: 12
        color: selected ? Theme.surface : Theme.card
        border.width: selected ? 1.5 : 1
        border.color: selected ? Theme.tint : Theme.line
        Row {
            id: cardRow
            x: 16
            y: 16
            width: card.width - 32
            spacing: 14
            Item {
                width: 18
                height: 19
                Rectangle {
                    y: 1
                    width: 18
                    height: 18
                    radius: 9
                    color: "transparent"
                    border.width: 1.5
                    border.color: card.selected ? Theme.tint : Theme.faint
                    Rectangle {
                        visible: card.selected
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        color: Theme.tint
                    }
                }
            }
            Column {
                width: cardRow.width - 18 - 14
                spacing: 4
                Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.cardTitle
                        font: Theme.ui(14, Font.DemiBold)
                        color: Theme.ink
                    }
                    Rectangle {
                        visible: card.badge.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: badgeText.implicitWidth + 14
                        height: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: Theme.lilac
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: card.badge
                            font: Theme.ui(11, Font.DemiBold)
                            color: Theme.good
                        }
                    }
                }
                Text {
                    width: parent.width
                    textFormat: Theme.hasBangla(card.detail) ? Text.RichText : Text.PlainText
                    text: Theme.hasBangla(card.detail) ? Theme.withBangla(card.detail) : card.detail
                    font: Theme.ui(13)
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: settings.typingMode = card.mode
        }
    }

    // A switch bound straight to the named setting.
    component SettingSwitch: Toggle {
        property string setting
        objectName: "switch-" + setting
        checked: settings[setting] === true
        onToggled: settings[setting] = checked
    }

    Section {
        title: "Typing mode"
        ModeCard {
            mode: "dictionary"
            cardTitle: "Zidi style"
            badge: "Recommended"
            detail: "Suggests the closest dictionary word, like Zidi. Type “bangla” and বাংলা is ready to commit."
        }
        ModeCard {
            mode: "phoneticFirst"
            cardTitle: "Phonetic first"
            detail: "Commits exactly what you spelled; dictionary words are listed underneath."
        }
        ModeCard {
            mode: "phoneticOnly"
            cardTitle: "Phonetic only"
            detail: "No suggestion window. Every key is converted straight away."
        }
    }

    Section {
        title: "Suggestions"
        RowGroup {
            SettingRow {
                title: "Suggestions shown"
                detail: "Rows in the suggestion window."
                enabled: !page.phoneticOnly
                Row {
                    spacing: 8
                    opacity: enabled ? 1 : 0.5
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "suggestionCount"
                        text: String(settings.maxSuggestions)
                        font: Theme.ui(14, Font.Medium)
                        color: Theme.ink
                    }
                    Rectangle {
                        width: 46
                        height: 24
                        radius: 6
                        color: Theme.card
                        border.width: 1
                        border.color: Theme.line
                        Row {
                            anchors.fill: parent
                            Repeater {
                                model: [-1, 1]
                                Item {
                                    required property int modelData
                                    objectName: modelData < 0 ? "stepDown" : "stepUp"
                                    width: 23
                                    height: 24
                                    Text {
                                        anchors.centerIn: parent
                                        text: modelData < 0 ? "−" : "+"
                                        font: Theme.ui(14, Font.Medium)
                                        color: Theme.ink
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: page.pageModel.stepSuggestions(parent.modelData)
                                    }
                                }
                            }
                        }
                        Rectangle { x: 23; width: 1; height: parent.height; color: Theme.line }
                    }
                }
            }
            SettingRow {
                title: "English words in Bangla"
                detail: "Type the English spelling: thanks → থ্যাংকস, Bangladesh → বাংলাদেশ. Words that are also ordinary Bangla (hate → হাতে) keep the Bangla word first. Manage the list in Dictionary."
                enabled: !page.phoneticOnly
                SettingSwitch { setting: "englishWords" }
            }
            SettingRow {
                title: "Remember my picks"
                detail: "Highlights the word you chose last time for the same spelling."
                SettingSwitch { setting: "rememberPicks" }
            }
            SettingRow {
                title: "Learned words"
                detail: page.pageModel ? page.pageModel.picksText : ""
                last: true
                PillButton {
                    objectName: "clearPicks"
                    kind: "plain"
                    text: "Clear"
                    enabled: page.pageModel && page.pageModel.hasPicks
                    opacity: enabled ? (pressed ? 0.75 : 1) : 0.45
                    onClicked: page.pageModel.clearPicks()
                }
            }
        }
    }

    Section {
        title: "Smart typing"
        RowGroup {
            SettingRow {
                title: "Smart suggestions"
                detail: "Ranks words by how Bangla is really written and by the words before, finishes long words (bhalob → ভালোবাসা), and understands loose spellings (abhineta → অভিনেতা)."
                enabled: !page.phoneticOnly
                SettingSwitch { setting: "smartSuggestions" }
            }
            SettingRow {
                title: "Suggest the next word"
                detail: "After a word, Zarvik offers what usually comes next (আমি → ভালো · তোমাকে). Press Tab to pick one, then Space."
                enabled: !page.phoneticOnly && settings.smartSuggestions === true
                SettingSwitch { setting: "nextWord" }
            }
            SettingRow {
                title: "Learn from my typing"
                detail: "Learns your words, names and habits so suggestions fit you. Stays on this computer, and never learns in the apps you keep out of History."
                SettingSwitch { setting: "learnFromTyping" }
            }
            SettingRow {
                title: "What Zarvik learned"
                detail: page.pageModel ? page.pageModel.learnedText : ""
                PillButton {
                    objectName: "clearLearned"
                    kind: "plain"
                    text: "Clear"
                    enabled: page.pageModel && page.pageModel.hasLearned
                    opacity: enabled ? (pressed ? 0.75 : 1) : 0.45
                    onClicked: page.pageModel.clearLearnedWords()
                }
            }
            SettingRow {
                title: "Help improve Zarvik"
                detail: "Off unless you turn it on. Shares counts of new words and word pairs that many people type, never your text, never from apps you keep out of History, so Zarvik learns new Bangla words for everyone."
                last: true
                SettingSwitch { setting: "shareLearning" }
            }
        }
    }

    Section {
        title: "Numbers and punctuation"
        RowGroup {
            SettingRow {
                title: "Bangla digits"
                detail: "2026 → ২০২৬"
                SettingSwitch { setting: "banglaDigits" }
            }
            SettingRow {
                title: "Full stop as দাঁড\u09BCি"
                detail: "ami. → আমি।  Turn off to keep the English full stop."
                SettingSwitch { setting: "dariFullStop" }
            }
            SettingRow {
                title: "Enter starts a new line"
                detail: "Off (like Zidi): Enter only commits the word you are typing."
                last: true
                SettingSwitch { setting: "enterAddsNewline" }
            }
        }
    }
}
