import QtQuick
import QtQuick.Window
import QtQuick.Controls

// The installer: the icon, the name, one line on what Zarvik is, the step
// area and the maker's name at the foot.
Window {
    id: window
    width: 460
    height: 500
    minimumWidth: 460; maximumWidth: 460
    minimumHeight: 500; maximumHeight: 500
    title: "Install Zarvik"
    visible: true
    flags: Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: dark ? "#000000" : "#ffffff"

    SystemPalette { id: systemPalette }
    readonly property bool dark: systemPalette.window.hslLightness < 0.5
    readonly property color ink: dark ? "#e9e8e1" : "#1a1a1a"
    readonly property color secondaryInk: dark ? "#9d9c98" : "#71716e"
    readonly property color accent: "#12a3ea"
    readonly property string family: "Figtree"

    // Closing while the files move would leave the user guessing.
    onClosing: (close) => { close.accepted = installer.mayClose() }

    Column {
        id: stack
        anchors { fill: parent; leftMargin: 32; rightMargin: 32; topMargin: 36; bottomMargin: 24 }
        spacing: 16

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96; height: 96
            source: "qrc:/zarvik/settings/zarvik.svg"
            sourceSize: Qt.size(192, 192)
            visible: status === Image.Ready
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Zarvik Keyboard"
            font { family: window.family; pixelSize: 26; bold: true }
            color: window.ink
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Type Bangla the way it sounds, in every app on your computer. Free, by Tovarin."
            font { family: window.family; pixelSize: 13 }
            color: window.secondaryInk
        }
        Item { width: 1; height: 4 }

        // The step area.
        Item {
            width: parent.width
            height: stepArea.implicitHeight
            Column {
                id: stepArea
                width: parent.width
                spacing: 12

                Button {
                    objectName: "installButton"
                    visible: installer.step === "ready"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 220; height: 40
                    onClicked: installer.install()
                    contentItem: Text {
                        text: "Install Zarvik"
                        font { family: window.family; pixelSize: 15; weight: Font.DemiBold }
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle { radius: 8; color: window.accent; opacity: parent.down ? 0.75 : 1 }
                }

                BusyIndicator {
                    visible: installer.step === "installing"
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32; height: 32
                }
                Text {
                    visible: installer.step === "installing"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Installing…"
                    font { family: window.family; pixelSize: 13 }
                    color: window.secondaryInk
                }

                // Done: a green check, what to press, and Done (Return).
                Canvas {
                    visible: installer.step === "done"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40; height: 40
                    onPaint: {
                        const g = getContext("2d")
                        g.reset()
                        g.fillStyle = "#34c759"
                        g.beginPath(); g.arc(20, 20, 19, 0, 2 * Math.PI); g.fill()
                        g.strokeStyle = "white"; g.lineWidth = 4; g.lineCap = "round"; g.lineJoin = "round"
                        g.beginPath(); g.moveTo(11, 21); g.lineTo(17.5, 27); g.lineTo(29, 14); g.stroke()
                    }
                }
                Text {
                    visible: installer.step === "done"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Zarvik is ready"
                    font { family: window.family; pixelSize: 15; weight: Font.DemiBold }
                    color: window.ink
                }
                Text {
                    visible: installer.step === "done"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Press Super+Space, or your own input-source shortcut, in any app to switch to Zarvik.\nYou can delete the downloaded folder now."
                    font { family: window.family; pixelSize: 12 }
                    color: window.secondaryInk
                }
                Text {
                    visible: installer.step === "done" && installer.failure !== ""
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: installer.failure
                    font { family: window.family; pixelSize: 11 }
                    color: window.ink
                }
                Button {
                    objectName: "doneButton"
                    visible: installer.step === "done"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Done"
                    onClicked: installer.done()
                    contentItem: Text {
                        text: "Done"; color: "white"
                        font { family: window.family; pixelSize: 13; weight: Font.DemiBold }
                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle { implicitWidth: 88; implicitHeight: 30; radius: 7; color: window.accent; opacity: parent.down ? 0.75 : 1 }
                }

                // Failed: an orange warning, the reason as it came, Try again.
                Canvas {
                    visible: installer.step === "failed"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 38; height: 34
                    onPaint: {
                        const g = getContext("2d")
                        g.reset()
                        g.fillStyle = "#ff9500"; g.strokeStyle = "#ff9500"; g.lineWidth = 5; g.lineJoin = "round"
                        g.beginPath(); g.moveTo(19, 3); g.lineTo(35, 31); g.lineTo(3, 31); g.closePath(); g.fill(); g.stroke()
                        g.fillStyle = "white"
                        g.fillRect(17.3, 11, 3.4, 11)
                        g.beginPath(); g.arc(19, 26.5, 2, 0, 2 * Math.PI); g.fill()
                    }
                }
                Text {
                    visible: installer.step === "failed"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: installer.failure
                    font { family: window.family; pixelSize: 12 }
                    color: window.ink
                }
                Button {
                    objectName: "retryButton"
                    visible: installer.step === "failed"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Try again"
                    font { family: window.family; pixelSize: 13 }
                    onClicked: installer.install()
                }
            }
        }
    }

    // The maker's wordmark when the picture ships; its frame stays empty otherwise.
    Image {
        anchors { bottom: parent.bottom; bottomMargin: 24; horizontalCenter: parent.horizontalCenter }
        height: 40
        fillMode: Image.PreserveAspectFit
        source: "qrc:/zarvik/TovarinWordmark.png"
        visible: status === Image.Ready
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: installer.step === "done"
        onActivated: installer.done()
    }
}
