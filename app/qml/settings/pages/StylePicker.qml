// The suggestion-style picker the Home and Appearance pages share. Until
// the picker with its live previews is written, the styles are chips.
import QtQuick
import ".."

Flow {
    id: picker
    property real minimum: 330
    property int columns: 2
    width: parent ? parent.width : implicitWidth
    spacing: 8
    Repeater {
        model: ["guided", "whisper", "spotlight", "perched", "cards"]
        delegate: PillButton {
            required property string modelData
            text: modelData.charAt(0).toUpperCase() + modelData.slice(1)
            kind: settings.candidateStyle === modelData ? "primary" : "plain"
            onClicked: settings.candidateStyle = modelData
        }
    }
}
