// Local dictation: what the transcript is written in, the speech model and
// the models on this computer, the user's own words and spellings, and the
// experimental grammar cleanup. Everything here is the worker's
// configuration, held in memory until "Save settings". Its own scroll view
// and the desktop's own controls, not the pages' kit.
import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Dialogs
import ".."

Flickable {
    id: page
    property QtObject pageModel
    readonly property QtObject setup: pageModel

    // The catalog is read each time the page is shown.
    Component.onCompleted: if (setup) setup.load()

    clip: true
    contentWidth: width
    contentHeight: body.height
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { objectName: "scrollBar"; policy: ScrollBar.AlwaysOn }

    readonly property color secondary: Theme.muted
    readonly property font captionFont: Theme.ui(11)

    // A picker with its label before it.
    component Picker: Row {
        id: picker
        property string label
        property var labels: []
        property var values: []
        property string value
        signal picked(string value)
        spacing: 10
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: picker.label
            color: Theme.ink
        }
        ComboBox {
            objectName: picker.objectName + "Box"
            width: 260
            model: picker.labels
            // A stored value outside the list shows no entry and
            // stays until one is picked.
            currentIndex: picker.values.indexOf(picker.value)
            displayText: currentIndex < 0 ? "" : currentText
            onActivated: (index) => picker.picked(picker.values[index])
        }
    }
    // A text editor in a thin square frame.
    component Editor: Rectangle {
        id: editor
        property alias text: area.text
        signal edited(string text)
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(Theme.muted.r, Theme.muted.g, Theme.muted.b, 0.2)
        ScrollView {
            anchors.fill: parent
            anchors.margins: 1
            TextArea {
                id: area
                objectName: editor.objectName + "Area"
                wrapMode: TextEdit.Wrap
                font: Theme.bodyFont
                background: null
                onTextChanged: editor.edited(text)
            }
        }
    }
    // The controls take the window's light or dark look.
    Pane {
        id: body
        objectName: "dictationBody"
        width: page.width - 14
        padding: 28
        enabled: !!page.setup && !page.setup.busy
        background: null
        palette.window: Theme.card
        palette.windowText: Theme.ink
        palette.text: Theme.ink
        palette.base: Theme.surface
        palette.alternateBase: Theme.wash
        palette.button: Theme.dark ? "#2b2b2a" : "#f6f5f2"
        palette.buttonText: Theme.ink
        palette.mid: Theme.dark ? "#262625" : "#c9c8c3"
        palette.dark: Theme.dark ? "#141414" : "#a8a7a2"
        palette.light: Theme.dark ? "#3c3c3a" : "#ffffff"
        palette.highlight: Theme.dark ? "#8d6fb5" : "#7c57b0"
        palette.highlightedText: "#ffffff"
        palette.placeholderText: Theme.faint
        font: Theme.bodyFont

        contentItem: Column {
            id: column
            spacing: 18

            Label {
                width: column.width
                text: "Dictation"
                font: Theme.ui(26, Font.Bold)
                color: Theme.ink
            }
            Label {
                width: column.width
                text: "Your voice stays on this computer. After downloading a model, dictation works offline. Accuracy varies with language and hardware."
                color: page.secondary
                wrapMode: Text.Wrap
            }

            Picker {
                objectName: "writeIn"
                label: "Write in"
                labels: page.setup ? page.setup.modeLabels : []
                values: page.setup ? page.setup.modeValues : []
                value: page.setup ? page.setup.mode : "mixed"
                onPicked: (v) => page.setup.mode = v
            }
            Picker {
                objectName: "speechModel"
                label: "Speech model"
                labels: page.setup ? page.setup.modelLabels : []
                values: page.setup ? page.setup.modelValues : []
                value: page.setup ? page.setup.model : "auto"
                onPicked: (v) => page.setup.model = v
            }

            Repeater {
                objectName: "modelRows"
                model: page.setup ? page.setup.models : []
                Column {
                    objectName: "model-" + index
                    width: column.width
                    spacing: 4
                    Item {
                        width: parent.width
                        height: Math.max(rowLabel.height, downloadButton.height)
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Label {
                                id: rowLabel
                                objectName: "label"
                                text: modelData.label
                                font: Theme.ui(14, Font.Bold)
                                color: Theme.ink
                            }
                            Label {
                                objectName: "installed"
                                visible: modelData.installed
                                text: "Installed"
                                color: Theme.dark ? "#5fc77a" : "#1f8a3a"
                            }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Button {
                                id: downloadButton
                                objectName: "download"
                                text: "Download"
                                onClicked: page.setup.download(modelData.id)
                            }
                            Button {
                                objectName: "import"
                                text: "Import…"
                                onClicked: modelChooser.ask(modelData.id)
                            }
                        }
                    }
                    Label {
                        objectName: "guidance"
                        width: parent.width
                        visible: text.length > 0
                        text: modelData.guidance
                        font: page.captionFont
                        color: page.secondary
                        wrapMode: Text.Wrap
                    }
                }
            }

            Label {
                text: "Personal vocabulary · one name or phrase per line"
                font: Theme.ui(14, Font.Bold)
                color: Theme.ink
            }
            Editor {
                objectName: "vocabulary"
                width: column.width
                height: 85
                text: page.setup ? page.setup.vocabularyText : ""
                onEdited: (t) => { if (page.setup) page.setup.vocabularyText = t }
            }
            Label {
                textFormat: Text.RichText
                text: Theme.withBangla("Roman Banglish spellings · বাংলা=bangla")
                font: Theme.ui(14, Font.Bold)
                color: Theme.ink
            }
            Editor {
                objectName: "roman"
                width: column.width
                height: 70
                text: page.setup ? page.setup.romanText : ""
                onEdited: (t) => { if (page.setup) page.setup.romanText = t }
            }

            CheckBox {
                objectName: "cleanup"
                text: "Experimental local grammar cleanup"
                checked: page.setup ? page.setup.cleanup : false
                onToggled: page.setup.cleanup = checked
            }
            Label {
                width: column.width
                text: "Cleanup corrects grammar and punctuation, removes fillers and resolves explicit false starts. It needs an imported Qwen3-4B GGUF and the optional local cleanup runtime. Bangla quality has not yet been validated."
                font: page.captionFont
                color: page.secondary
                wrapMode: Text.Wrap
            }
            Row {
                spacing: 8
                Button {
                    objectName: "grammarDownload"
                    text: page.setup && page.setup.cleanupInstalled ? "Download grammar model again · 2.50 GB"
                                                                    : "Download grammar model · 2.50 GB"
                    onClicked: page.setup.download("cleanup")
                }
                Button {
                    objectName: "cleanupImport"
                    text: "Import cleanup GGUF…"
                    onClicked: cleanupChooser.open()
                }
            }
            Label {
                objectName: "cleanupPath"
                width: column.width
                text: page.setup ? page.setup.cleanupModel : ""
                font: page.captionFont
                color: Theme.ink
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Button {
                objectName: "save"
                text: "Save settings"
                // Filled with the accent colour: the one prominent button.
                highlighted: true
                palette.button: palette.highlight
                palette.buttonText: palette.highlightedText
                onClicked: page.setup.save()
            }
            Label {
                objectName: "message"
                width: column.width
                text: page.setup ? page.setup.message : ""
                Accessible.name: text
                font: Theme.ui(13)
                color: Theme.ink
                wrapMode: Text.Wrap
            }
            Label {
                width: column.width
                text: "Audio and transcripts are not saved to history. Roman Banglish uses a deterministic spelling fallback; add your preferred spellings above."
                font: page.captionFont
                color: page.secondary
                wrapMode: Text.Wrap
            }
        }
    }

    // The file of a speech model to import, and the cleanup model's file.
    FileDialog {
        id: modelChooser
        objectName: "modelChooser"
        property string modelId
        function ask(id) { modelId = id; open() }
        fileMode: FileDialog.OpenFile
        onAccepted: page.setup.importModel(modelId, page.setup.localPath(selectedFile))
    }
    FileDialog {
        id: cleanupChooser
        objectName: "cleanupChooser"
        fileMode: FileDialog.OpenFile
        onAccepted: page.setup.cleanupModel = page.setup.localPath(selectedFile)
    }
}
