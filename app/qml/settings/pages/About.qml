// About: who makes Zarvik, its version and word model, and what it is
// built on.
import QtQuick
import ".."

Page {
    id: about
    property QtObject pageModel
    title: "About Zarvik"

    Row {
        spacing: 18
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 84
            height: 84
            sourceSize: Qt.size(168, 168)
            source: "../zarvik.svg"
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text { text: "Zarvik Keyboard"; font.family: Theme.displayFamily; font.pixelSize: 30; color: Theme.ink }
            Text { objectName: "version"; text: "by Tovarin · Version " + (about.pageModel ? about.pageModel.version : ""); font: Theme.bodyFont; color: Theme.muted }
            Text { objectName: "wordModel"; text: "Word model: " + settings.activeWordModel; font: Theme.bodyFont; color: Theme.muted }
            Text { topPadding: 4; text: "জারভিক — phonetic Bangla typing for every app on your computer."; font: Theme.banglaFont; color: Theme.ink }
        }
    }

    Section {
        title: "Built on"
        RowGroup {
            SettingRow {
                title: "Zidi Phonetic"
                detail: "The phonetic typing rules Zarvik follows, and its fixed layouts. MPL 2.0."
                PillButton { objectName: "openRules"; text: "Open"; kind: "plain"; onClicked: about.pageModel.openSource("rules") }
            }
            SettingRow {
                title: "Bangla word lists"
                detail: "Dictionary, spelling and word data made from Debian's hunspell-bn, Tesseract and translation catalogues: GPL-2, Apache-2.0, MPL 2.0 and others."
                PillButton { objectName: "openWordLists"; text: "Open"; kind: "plain"; onClicked: about.pageModel.openSource("wordLists") }
            }
            SettingRow {
                title: "Licence"
                detail: "© Tovarin. The parts taken from Zidi Phonetic and the word lists stay under their own licences."
                last: true
                PillButton { objectName: "viewCredits"; text: "View"; kind: "plain"; onClicked: about.pageModel.viewCredits() }
            }
        }
    }
}
