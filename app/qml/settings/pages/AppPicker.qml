// Chooses installed applications (from their desktop entries) to exclude;
// several at once. Applications already excluded are shown ticked and fixed.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import ".."

Popup {
    id: picker
    property QtObject model
    property var apps: []
    property var chosen: ({})

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 400
    height: Math.min(480, (parent ? parent.height : 480) - 60)
    padding: 18
    background: Rectangle { color: Theme.card; radius: 12; border.width: 1; border.color: Theme.line }
    T.Overlay.modal: Rectangle { color: "#66000000" }
    onAboutToShow: { apps = model ? model.installedApplications() : []; chosen = ({}) }

    function choose() {
        const ids = apps.filter(a => chosen[a.desktopId]).map(a => a.desktopId)
        if (ids.length > 0) model.exclude(ids)
        close()
    }

    contentItem: Column {
        spacing: 12
        Text { text: qsTr("Choose apps to exclude"); font: Theme.ui(15, Font.DemiBold); color: Theme.ink }
        ListView {
            id: list
            width: parent.width
            height: picker.availableHeight - 90
            clip: true
            model: picker.apps
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: app
                objectName: "pickerApp"
                required property var modelData
                readonly property string text: modelData.name
                width: list.width
                height: 36
                Check {
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 12
                    text: app.modelData.name
                    font: Theme.bodyFont
                    textColor: app.modelData.excluded ? Theme.faint : Theme.ink
                    enabled: !app.modelData.excluded
                    on: app.modelData.excluded || !!picker.chosen[app.modelData.desktopId]
                    onToggledTo: (value) => {
                        const next = Object.assign({}, picker.chosen)
                        next[app.modelData.desktopId] = value
                        picker.chosen = next
                    }
                }
            }
            Text {
                visible: list.count === 0
                anchors.centerIn: parent
                text: "No installed applications were found."
                font: Theme.bodyFont
                color: Theme.muted
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            PillButton { kind: "plain"; text: qsTr("Cancel"); onClicked: picker.close() }
            PillButton { objectName: "pickerExclude"; kind: "primary"; text: qsTr("Exclude"); onClicked: picker.choose() }
        }
    }
}
