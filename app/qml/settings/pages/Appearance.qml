// How the suggestion window looks while the user types, with a live
// preview of a sentence whose last word is being composed, and the theme of
// this window.
import QtQuick
import QtQuick.Controls.Basic
import Zarvik.Settings 1.0
import ".."

Page {
    id: page
    property QtObject pageModel
    readonly property real fontSize: pageModel ? pageModel.shownSize(settings.fontSize) : 18
    readonly property bool previewDark: settings.windowTheme === "dark" || (settings.windowTheme === "system" && Theme.dark)

    title: "Appearance"
    subtitle: "The suggestion window that appears while you type."

    // Three segments bound to a theme setting: System, Light, Dark.
    component ThemeControl: Rectangle {
        id: control
        property string setting
        objectName: "theme-" + setting
        width: 240
        height: 28
        radius: 7
        color: Theme.wash
        Row {
            anchors.fill: parent
            anchors.margins: 2
            Repeater {
                model: ["system", "light", "dark"]
                Rectangle {
                    required property string modelData
                    objectName: control.setting + "-" + modelData
                    readonly property bool chosen: settings[control.setting] === modelData
                    width: (control.width - 4) / 3
                    height: control.height - 4
                    radius: 5
                    color: chosen ? Theme.card : "transparent"
                    border.width: chosen ? 1 : 0
                    border.color: Theme.line
                    Text {
                        anchors.centerIn: parent
                        text: modelData.charAt(0).toUpperCase() + modelData.slice(1)
                        font: Theme.ui(12, chosen ? Font.DemiBold : Font.Normal)
                        color: Theme.ink
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: settings[control.setting] = parent.modelData
                    }
                }
            }
        }
    }

    Section {
        title: "Preview"
        Rectangle {
            width: parent.width
            height: Math.max(260, previewColumn.height + 48)
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
            clip: true
            Column {
                id: previewColumn
                x: 24
                y: 24
                spacing: 4
                Text {
                    textFormat: Text.StyledText
                    text: "আমি বাংলায় গান <u>গাই</u>"
                    font.family: Theme.banglaFamily
                    font.pixelSize: page.fontSize
                    color: Theme.ink
                }
                Item {
                    // The caret stands 5.6 × the text size into the line; the
                    // window's first candidate goes under it.
                    width: livePreview.width + livePreview.x
                    height: livePreview.height
                    CandidatePreview {
                        id: livePreview
                        objectName: "livePreview"
                        x: page.pageModel ? page.pageModel.offset(settings.candidateStyle, page.fontSize) : 0
                        width: naturalWidth
                        height: naturalHeight
                        page: page.pageModel
                        style: settings.candidateStyle
                        fontSize: page.fontSize
                        dark: page.previewDark
                        crown: settings.crownColor
                        sampleKey: [settings.typingMode, settings.maxSuggestions, settings.rememberPicks,
                                    settings.englishWords, settings.smartSuggestions].join(" ")
                    }
                }
            }
        }
    }

    Section {
        title: "Style"
        StylePicker { minimum: 330 }
    }

    Section {
        title: "Zarvik's color"
        RowGroup {
            SettingRow {
                title: "Crown"
                detail: "Zarvik's color in every suggestion style. Navy is the original."
                last: true
                CrownColorPicker {
                    objectName: "crownPicker"
                    selection: settings.crownColor
                    onPicked: (color) => settings.crownColor = color
                }
            }
        }
    }

    Section {
        title: "Suggestion window"
        RowGroup {
            SettingRow {
                title: "Text size"
                detail: page.pageModel ? page.pageModel.sizeDetail(settings.fontSize) : ""
                Row {
                    spacing: 10
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "অ"
                        font: Qt.font({ family: Theme.banglaFamily, pixelSize: 12 })
                        color: Theme.muted
                    }
                    Slider {
                        id: sizeSlider
                        objectName: "textSize"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 200
                        from: 13
                        to: 28
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        focusPolicy: Qt.NoFocus
                        value: page.fontSize
                        // Every step of a drag writes the size (the store saves
                        // it on its own thread), so the preview follows.
                        onMoved: if (value !== settings.fontSize) settings.fontSize = value
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "অ"
                        font: Qt.font({ family: Theme.banglaFamily, pixelSize: 20 })
                        color: Theme.muted
                    }
                }
            }
            SettingRow {
                title: "Window theme"
                detail: "The suggestion window: follow the system, or always light or dark."
                last: true
                ThemeControl { setting: "windowTheme" }
            }
        }
    }

    Section {
        title: "Zarvik window"
        RowGroup {
            SettingRow {
                title: "Theme"
                detail: "This window's look."
                last: true
                ThemeControl { setting: "appTheme" }
            }
        }
    }
}
