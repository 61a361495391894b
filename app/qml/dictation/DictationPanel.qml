// The dictation panel: what the dictation is doing, the microphone's level
// while it records, the transcript, and what can be done with it. It never
// takes the keyboard focus, so the field dictated into stays the active one
// while its buttons are clicked. Controls in the desktop's own look.
import QtQuick
import QtQuick.Controls.Fusion

Pane {
    id: panel
    objectName: "dictationPanel"
    width: 370
    padding: 16
    // The panel follows the system's light or dark look.
    readonly property bool dark: panelDark
    palette.window: dark ? "#2a2a29" : "#efefec"
    palette.windowText: dark ? "#e9e8e1" : "#1a1a1a"
    palette.text: dark ? "#e9e8e1" : "#1a1a1a"
    palette.base: dark ? "#1f1f1e" : "#ffffff"
    palette.button: dark ? "#3b3b39" : "#f4f4f2"
    palette.buttonText: dark ? "#e9e8e1" : "#1a1a1a"
    palette.mid: dark ? "#262625" : "#c9c9c6"
    palette.dark: dark ? "#191918" : "#a8a8a5"
    palette.light: dark ? "#4a4a48" : "#ffffff"
    palette.highlight: dark ? "#8d6fb5" : "#7c57b0"
    palette.placeholderText: dark ? "#9d9c98" : "#71716e"
    readonly property color secondary: dark ? "#9d9c98" : "#71716e"

    contentItem: Column {
        id: column
        spacing: 12

        // The status line: a microphone while recording, a waveform otherwise.
        Row {
            objectName: "status"
            width: column.width
            spacing: 7
            Item {
                id: icon
                width: 16
                height: 16
                y: Math.max(0, (statusText.lineHeightPx - height) / 2)
                Item {
                    objectName: "micIcon"
                    anchors.fill: parent
                    visible: dictation.recording
                    Rectangle { x: 5; y: 1; width: 6; height: 9.5; radius: 3; color: panel.palette.windowText }
                    // The stand: the lower half of a ring, and its stem.
                    Item {
                        x: 3; y: 5; width: 10; height: 6
                        clip: true
                        Rectangle {
                            y: -4; width: 10; height: 10; radius: 5
                            color: "transparent"
                            border.width: 1.5
                            border.color: panel.palette.windowText
                        }
                    }
                    Rectangle { x: 7.25; y: 11; width: 1.5; height: 4; radius: 0.75; color: panel.palette.windowText }
                }
                Row {
                    objectName: "waveformIcon"
                    anchors.centerIn: parent
                    visible: !dictation.recording
                    spacing: 1.5
                    Repeater {
                        model: [5, 10, 15, 9, 4]
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 1.75
                            height: modelData
                            radius: 1
                            color: panel.palette.windowText
                        }
                    }
                }
            }
            Text {
                id: statusText
                objectName: "statusText"
                readonly property real lineHeightPx: fontMetrics.height
                width: column.width - icon.width - parent.spacing
                text: dictation.message
                font.pixelSize: 13
                color: panel.palette.windowText
                wrapMode: Text.Wrap
                FontMetrics { id: fontMetrics; font: statusText.font }
            }
        }

        // The level block, while the microphone records.
        Column {
            objectName: "levelBlock"
            visible: dictation.recording
            width: column.width
            spacing: 4
            Text {
                objectName: "device"
                width: parent.width
                text: dictation.inputDevice.length > 0 ? dictation.inputDevice : qsTr("Connecting input…")
                font.pixelSize: 11
                color: panel.secondary
                elide: Text.ElideRight
            }
            ProgressBar {
                objectName: "meter"
                width: parent.width
                from: 0
                to: 1
                value: dictation.meter
            }
            Text {
                objectName: "hint"
                width: parent.width
                text: dictation.inputLevel > 0.005 ? qsTr("Receiving audio")
                                                    : qsTr("Speak now · if this stays empty, check your microphone")
                font.pixelSize: 11
                color: panel.secondary
                wrapMode: Text.Wrap
            }
        }

        // The transcript: its first four lines; Insert and Copy take it whole.
        Text {
            objectName: "transcript"
            visible: dictation.text.length > 0
            width: column.width
            text: dictation.text
            font.pixelSize: 13
            color: panel.palette.windowText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }

        Row {
            objectName: "buttons"
            spacing: 6
            Button {
                objectName: "stop"; visible: dictation.recording; text: qsTr("Stop"); font.pixelSize: 12
                focusPolicy: Qt.NoFocus; onClicked: dictation.stop()
            }
            Button {
                objectName: "cancel"; visible: dictation.busy; text: qsTr("Cancel"); font.pixelSize: 12
                focusPolicy: Qt.NoFocus; onClicked: dictation.cancel()
            }
            Button {
                objectName: "insert"; visible: dictation.text.length > 0; text: qsTr("Insert"); font.pixelSize: 12
                focusPolicy: Qt.NoFocus; onClicked: dictation.insertNow()
            }
            Button {
                objectName: "copy"; visible: dictation.text.length > 0; text: qsTr("Copy"); font.pixelSize: 12
                focusPolicy: Qt.NoFocus; onClicked: dictation.copyText()
            }
            Button {
                objectName: "copyOriginal"; visible: dictation.raw.length > 0; text: qsTr("Copy original")
                font.pixelSize: 12; focusPolicy: Qt.NoFocus; onClicked: dictation.copyOriginal()
            }
            Button {
                objectName: "settings"; text: qsTr("Settings"); font.pixelSize: 12
                focusPolicy: Qt.NoFocus; onClicked: dictation.openSettings()
            }
        }
    }
}
