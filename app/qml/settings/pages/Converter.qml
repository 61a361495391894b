// Unicode Bangla in, the Bijoy encoding out, for print shops and older
// documents; a text handed over by the open command becomes the input.
import QtQuick
import ".."

Page {
    id: page
    property QtObject pageModel

    title: "Bijoy converter"
    subtitle: "Turn Unicode Bangla into Bijoy text for SutonnyMJ and other Bijoy fonts, for print shops and older documents."

    // A text handed over by the open command becomes the input, once: when
    // the page opens and whenever one arrives while it is open.
    property bool incomingCut: false
    function takeIncomingText() {
        if (!pageModel || !navigation.hasIncomingText) return
        incomingCut = navigation.incomingTextCut
        pageModel.unicode = navigation.takeIncomingText()
    }
    Component.onCompleted: takeIncomingText()
    Connections {
        target: navigation
        function onIncomingTextChanged() { page.takeIncomingText() }
    }

    Section {
        Item {
            width: parent.width
            height: Math.max(inputTitle.height, inputButtons.height)
            Eyebrow { id: inputTitle; anchors.verticalCenter: parent.verticalCenter; text: "Unicode Bangla" }
            Row {
                id: inputButtons
                anchors.right: parent.right
                spacing: 8
                PillButton { objectName: "paste"; kind: "plain"; text: "Paste"; onClicked: page.pageModel.paste() }
                PillButton {
                    objectName: "clear"
                    kind: "plain"
                    text: "Clear"
                    enabled: page.pageModel && page.pageModel.unicode.length > 0
                    opacity: enabled ? (pressed ? 0.75 : 1) : 0.45
                    onClicked: page.pageModel.clear()
                }
            }
        }
        TextBox {
            objectName: "input"
            text: page.pageModel ? page.pageModel.unicode : ""
            font: Theme.banglaFont
            placeholder: "আমি বাংলায় গান গাই।"
            editable: true
            minHeight: 130
            onEdited: (text) => { page.incomingCut = false; page.pageModel.unicode = text }
        }
        Text {
            objectName: "incomingCut"
            visible: page.incomingCut
            width: parent.width
            wrapMode: Text.Wrap
            font: Theme.smallFont
            color: Theme.muted
            text: "The text sent to Zarvik was too long: only its beginning is shown here."
        }
    }

    Section {
        Item {
            width: parent.width
            height: Math.max(outputTitle.height, copyButton.height)
            Eyebrow { id: outputTitle; anchors.verticalCenter: parent.verticalCenter; text: "Bijoy (SutonnyMJ)" }
            PillButton {
                id: copyButton
                objectName: "copy"
                anchors.right: parent.right
                kind: "primary"
                text: page.pageModel && page.pageModel.copied ? "Copied" : "Copy"
                enabled: page.pageModel && page.pageModel.unicode.length > 0
                opacity: enabled ? (pressed ? 0.75 : 1) : 0.45
                onClicked: page.pageModel.copy()
            }
        }
        TextBox {
            objectName: "output"
            text: page.pageModel ? page.pageModel.output : ""
            font: page.pageModel && page.pageModel.bijoyFont ? Qt.font({ family: "SutonnyMJ", pixelSize: 18 })
                                                             : Qt.font({ family: "monospace", pixelSize: 15 })
            placeholder: "Avwg evsjvq Mvb MvB|"
            editable: false
            minHeight: 130
        }
        Text {
            width: parent.width
            text: page.pageModel ? page.pageModel.note : ""
            font: Theme.smallFont
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
}
