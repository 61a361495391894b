// The share overlay over the whole window: the highlight cards in a
// carousel, their dots, the four actions on the card on show and the toast
// line. Its model loads the insights once per opening; every action renders
// the card afresh at twice its size (2400 × 1600), always light.
import QtQuick
import QtQuick.Dialogs
import "pages"

Item {
    id: sheet
    objectName: "shareSheet"
    readonly property QtObject model: settingsWindow.pageModel("share")
    function close() { navigation.showShare = false }

    // Renders the card on show and hands the picture to `done`.
    function render(done) {
        const card = preview
        if (!card.grabToImage((result) => done(result.image), Qt.size(2400, 1600))) done(null)
    }
    function copy() { render((image) => sheet.model.copyImageAction(image)) }
    function download() {
        render((image) => {
            if (!image) return
            pending = image
            saveDialog.selectedFile = sheet.model.downloadsFolder + "/" + sheet.model.proposedFileName
            saveDialog.open()
        })
    }
    function postOnX() { render((image) => sheet.model.postOnX(image)) }
    function shareOnLinkedIn() { render((image) => sheet.model.shareOnLinkedIn(image)) }
    property var pending

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.28)
        MouseArea { anchors.fill: parent; onClicked: sheet.close() }
    }
    Shortcut { sequence: "Escape"; onActivated: sheet.close() }
    Shortcut { sequence: "Left"; onActivated: sheet.model.previous() }
    Shortcut { sequence: "Right"; onActivated: sheet.model.next() }

    Rectangle {
        id: panel
        objectName: "sharePanel"
        anchors.centerIn: parent
        width: rows.width + 100
        height: rows.height + 80
        // A window smaller than the panel shows all of it, smaller.
        scale: Math.min(1, (sheet.width - 24) / width, (sheet.height - 24) / height)
        radius: 18
        color: "#fefdf0"
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 12
            anchors.bottomMargin: -12
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.08)
        }
        MouseArea { anchors.fill: parent }

        Column {
            id: rows
            anchors.centerIn: parent
            spacing: 26
            Row {
                spacing: 22
                anchors.horizontalCenter: parent.horizontalCenter
                ShareArrow { objectName: "previousCard"; symbol: "chevron-left"; anchors.verticalCenter: parent.verticalCenter; onClicked: sheet.model.previous() }
                Item {
                    width: 600
                    height: 400
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: 6
                        anchors.bottomMargin: -6
                        radius: 22
                        color: Qt.rgba(0, 0, 0, 0.04)
                    }
                    ShareCardView {
                        id: preview
                        objectName: "cardPreview"
                        model: sheet.model
                        card: sheet.model ? sheet.model.current : 0
                        scale: 0.5
                        transformOrigin: Item.TopLeft
                    }
                    RoundedCorners { anchors.fill: parent; radius: 22; color: panel.color }
                }
                ShareArrow { objectName: "nextCard"; symbol: "chevron-right"; anchors.verticalCenter: parent.verticalCenter; onClicked: sheet.model.next() }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Repeater {
                    model: 6
                    delegate: Rectangle {
                        required property int index
                        objectName: "dot" + index
                        width: 7; height: 7; radius: 3.5
                        color: sheet.model && sheet.model.current === index ? "#1a1a1a" : "#d8d6cf"
                        MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: sheet.model.select(parent.index) }
                    }
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 18
                Rectangle {
                    objectName: "copyImage"
                    width: copyRow.width + 44
                    height: 54
                    radius: 10
                    color: "#1a1a1a"
                    opacity: copyArea.pressed ? 0.75 : 1
                    Row {
                        id: copyRow
                        anchors.centerIn: parent
                        spacing: 10
                        Text { text: "Copy image"; font: Theme.ui(17, Font.Medium); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Icon { name: "copy"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    }
                    MouseArea { id: copyArea; anchors.fill: parent; onClicked: sheet.copy() }
                }
                ShareRoundAction { objectName: "download"; symbol: "download"; help: "Download"; onClicked: sheet.download() }
                ShareRoundAction { objectName: "postOnX"; text: "\u{1D54F}"; help: "Post on X"; onClicked: sheet.postOnX() }
                ShareRoundAction { objectName: "shareOnLinkedIn"; text: "in"; help: "Share on LinkedIn"; onClicked: sheet.shareOnLinkedIn() }
            }
            Text {
                objectName: "toast"
                anchors.horizontalCenter: parent.horizontalCenter
                text: sheet.model && sheet.model.toast.length > 0 ? sheet.model.toast : " "
                font: Theme.ui(13)
                color: "#5b5b59"
            }
        }
        Icon {
            objectName: "closeShare"
            anchors { top: parent.top; right: parent.right; margins: 18 }
            name: "x"
            size: 14
            color: "#5b5b59"
            MouseArea { anchors.fill: parent; anchors.margins: -8; onClicked: sheet.close() }
        }
    }

    FileDialog {
        id: saveDialog
        title: "Save the card"
        fileMode: FileDialog.SaveFile
        nameFilters: ["PNG pictures (*.png)"]
        defaultSuffix: "png"
        currentFolder: sheet.model ? sheet.model.downloadsFolder : ""
        onAccepted: {
            if (sheet.pending) sheet.model.saveImage(sheet.pending, selectedFile)
            sheet.pending = undefined
        }
        onRejected: sheet.pending = undefined
    }
}
