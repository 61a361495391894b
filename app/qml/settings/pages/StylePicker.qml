// The five suggestion-window styles as cards, each with a live picture of
// its style; clicking a card makes its style the one the window uses.
import QtQuick
import Zarvik.Settings 1.0
import ".."

Grid {
    id: picker
    // The smallest column width; a page may set `columns` instead.
    property real minimum: 330
    // Light or dark for the pictures, as the window theme setting says.
    readonly property bool previewDark: settings.windowTheme === "dark" || (settings.windowTheme === "system" && Theme.dark)

    width: parent ? parent.width : 700
    columns: Math.max(1, Math.floor((width + 12) / (minimum + 12)))
    columnSpacing: 12
    rowSpacing: 12
    readonly property real cardWidth: (width - (columns - 1) * columnSpacing) / columns

    readonly property var styles: [
        { style: "guided", name: "Guided Zarvik", detail: "Zarvik's crown says the list in a speech bubble." },
        { style: "whisper", name: "Whisper", detail: "One slim row of suggestions beside the crown. Takes the least room." },
        { style: "spotlight", name: "Spotlight", detail: "Zarvik's best guess large, the other suggestions in a row underneath." },
        { style: "perched", name: "Perched", detail: "The crown perches on a dark navy bubble." },
        { style: "cards", name: "Lesson cards", detail: "Each suggestion is a lesson answer card; Zarvik says what you typed." }
    ]

    Repeater {
        model: picker.styles
        Rectangle {
            id: card
            required property var modelData
            readonly property bool selected: settings.candidateStyle === modelData.style
            objectName: "styleCard-" + modelData.style
            width: picker.cardWidth
            height: cardColumn.height + 24
            radius: 12
            color: Theme.card
            border.width: selected ? 1.5 : 1
            border.color: selected ? Theme.tint : Theme.line
            Behavior on border.color { ColorAnimation { duration: 240; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0.0, 0.22, 1.0, 1.0, 1.0] } }

            Column {
                id: cardColumn
                x: 12
                y: 12
                width: card.width - 24
                spacing: 10
                Rectangle {
                    id: area
                    width: parent.width
                    height: 250
                    radius: 10
                    color: Theme.surface
                    clip: true
                    CandidatePreview {
                        id: preview
                        card: true
                        style: card.modelData.style
                        fontSize: 15
                        dark: picker.previewDark
                        crown: settings.crownColor
                        width: naturalWidth
                        height: naturalHeight
                        anchors.centerIn: parent
                        scale: Math.max(0, Math.min((area.width - 12) / Math.max(1, naturalWidth),
                                                    (area.height - 12) / Math.max(1, naturalHeight), 1))
                    }
                }
                Row {
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        radius: 8
                        color: "transparent"
                        border.width: 1.5
                        border.color: card.selected ? Theme.tint : Theme.faint
                        Rectangle {
                            anchors.centerIn: parent
                            width: 9
                            height: 9
                            radius: 4.5
                            color: Theme.tint
                            opacity: card.selected ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 240; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0.0, 0.22, 1.0, 1.0, 1.0] } }
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.modelData.name
                        font: Theme.ui(14, Font.DemiBold)
                        color: Theme.ink
                    }
                }
                Text {
                    width: parent.width
                    text: card.modelData.detail
                    font: Theme.smallFont
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
            MouseArea {
                anchors.fill: parent
                // Choosing the chosen style again writes it again.
                onClicked: settings.candidateStyle = card.modelData.style
            }
        }
    }
}
