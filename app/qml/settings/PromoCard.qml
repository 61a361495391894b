// The sidebar's card: how many words the user has typed, and the maker.
import QtQuick

Rectangle {
    id: card
    implicitHeight: column.implicitHeight + 28
    height: implicitHeight
    radius: 12
    color: Theme.lilac
    border.width: 1
    border.color: Theme.lilacLine

    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 8
        Text {
            objectName: "wordsTyped"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            font: Theme.ui(14, Font.DemiBold)
            color: Theme.ink
            text: "<font color=\"" + Theme.good + "\">" + stats.formatCount(stats.totalWords) + "</font>"
                  + (stats.totalWords === 1 ? " word typed" : " words typed")
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Zarvik is free for everyone. Made by Tovarin for Bangla typists."
            font: Theme.smallFont
            color: Theme.muted
        }
        Item {
            width: visit.width
            height: visit.height + 4
            PillButton {
                id: visit
                y: 4
                text: "Visit Tovarin"
                kind: "primary"
                // The maker's public site, not the address of its service.
                onClicked: settingsWindow.openUrl("https://tovarin.com")
            }
        }
    }
}
