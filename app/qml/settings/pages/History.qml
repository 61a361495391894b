// The History page: what the user typed, newest first and grouped by day,
// searchable, with copy and delete per entry, and the history's privacy
// settings below.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import ".."

Page {
    id: page
    property QtObject pageModel
    readonly property QtObject m: pageModel

    title: "History"
    subtitle: "Everything you typed with Zarvik, saved only on this computer."
    Component.onCompleted: if (m) m.appear()

    accessory: Rectangle {
        width: searchRow.width + 20
        height: searchRow.height + 14
        radius: 8
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
        Row {
            id: searchRow
            x: 10
            y: 7
            spacing: 6
            Icon { name: "search"; size: 15; color: Theme.faint; anchors.verticalCenter: parent.verticalCenter }
            TextField {
                id: search
                objectName: "historySearch"
                width: 200
                background: null
                padding: 0
                font: Theme.bodyFont
                color: Theme.ink
                placeholderText: qsTr("Search your history")
                placeholderTextColor: Theme.faint
                selectByMouse: true
                anchors.verticalCenter: parent.verticalCenter
                text: page.m ? page.m.query : ""
                // The model drops pasted line breaks; the field shows what it kept.
                onTextEdited: if (page.m) { page.m.query = text; if (text !== page.m.query) text = page.m.query }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 10
        visible: children.length > 0
        Notice {
            visible: !!(page.m && page.m.troubleNotice.title)
            width: parent.width
            symbol: page.m && page.m.troubleNotice.symbol ? page.m.troubleNotice.symbol : ""
            title: page.m && page.m.troubleNotice.title ? page.m.troubleNotice.title : ""
            detail: page.m && page.m.troubleNotice.detail ? page.m.troubleNotice.detail : ""
        }
        Notice {
            visible: !!(page.m && !page.m.saveHistory)
            width: parent.width
            symbol: "circle-pause"
            title: "History is paused"
            detail: "Zarvik isn't saving what you type. Turn it back on below."
        }
    }

    HistoryList {
        visible: !!(page.m && page.m.shownCount > 0)
        width: parent.width
        groups: page.m ? page.m.groups : []
        onDeleteEntry: (id) => page.m.deleteEntry(id)
        onCopyText: (text) => page.m.copyText(text)
    }
    Notice {
        visible: !!(page.m && page.m.shownCount === 0)
        width: parent.width
        symbol: page.m && page.m.notice.symbol ? page.m.notice.symbol : ""
        title: page.m && page.m.notice.title ? page.m.notice.title : ""
        detail: page.m && page.m.notice.detail ? page.m.notice.detail : ""
    }

    Section {
        title: "Privacy"
        RowGroup {
            SettingRow {
                title: "Save typing history"
                detail: "Stored only on this computer. Password fields are never seen by keyboards."
                Toggle {
                    checked: page.m ? page.m.saveHistory : false
                    onToggled: if (page.m) page.m.saveHistory = checked
                }
            }
            SettingRow {
                title: "Keep history for"
                detail: "Older entries are deleted automatically."
                ComboBox {
                    id: retention
                    objectName: "retention"
                    width: 140
                    height: 30
                    focusPolicy: Qt.NoFocus
                    font: Theme.bodyFont
                    model: page.m ? page.m.retentionOptions : []
                    textRole: "label"
                    currentIndex: page.m ? page.m.retentionIndex : 0
                    onActivated: (index) => page.m.setRetentionDays(page.m.retentionOptions[index].days)
                    background: Rectangle {
                        radius: 8
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.line
                    }
                    contentItem: Text {
                        leftPadding: 12
                        rightPadding: 30
                        verticalAlignment: Text.AlignVCenter
                        text: retention.currentIndex >= 0 && page.m ? qsTr(page.m.retentionOptions[retention.currentIndex].label) : ""
                        font: Theme.bodyFont
                        color: Theme.ink
                        elide: Text.ElideRight
                    }
                    indicator: Icon {
                        x: retention.width - width - 10
                        y: (retention.height - height) / 2
                        name: "chevron-down"
                        size: 14
                        color: Theme.muted
                    }
                    popup.background: Rectangle { color: Theme.card; radius: 8; border.width: 1; border.color: Theme.line }
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        width: retention.width
                        highlighted: retention.highlightedIndex === index
                        contentItem: Text {
                            text: qsTr(modelData.label)
                            font: Theme.bodyFont
                            color: Theme.ink
                        }
                        background: Rectangle { color: parent.highlighted ? Theme.wash : "transparent"; radius: 6 }
                    }
                }
            }
            ExcludedAppsRow { model: page.m }
            SettingRow {
                title: "Delete all history"
                detail: page.m ? page.m.countLine : ""
                last: true
                PillButton {
                    kind: "plain"
                    objectName: "deleteAll"
                    text: qsTr("Delete all…")
                    enabled: !!(page.m && page.m.total > 0)
                    opacity: enabled ? (pressed ? 0.75 : 1) : 0.45
                    onClicked: confirmClear.open()
                }
            }
        }
    }

    Dialog {
        id: confirmClear
        objectName: "confirmClear"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 380
        padding: 22
        background: Rectangle { color: Theme.card; radius: 12; border.width: 1; border.color: Theme.line }
        T.Overlay.modal: Rectangle { color: "#66000000" }
        contentItem: Column {
            spacing: 10
            Text { width: 336; text: qsTr("Delete all typing history?"); font: Theme.ui(15, Font.DemiBold); color: Theme.ink; wrapMode: Text.Wrap }
            Text { width: 336; text: page.m ? page.m.deleteAllMessage : ""; font: Theme.bodyFont; color: Theme.muted; wrapMode: Text.Wrap }
            Row {
                anchors.right: parent.right
                spacing: 10
                topPadding: 8
                PillButton { kind: "plain"; text: qsTr("Cancel"); onClicked: confirmClear.reject() }
                PillButton { objectName: "confirmDelete"; kind: "primary"; text: qsTr("Delete"); onClicked: { page.m.deleteAll(); confirmClear.accept() } }
            }
        }
        // Escape cancels; Return confirms.
        Shortcut { sequence: "Return"; enabled: confirmClear.visible; onActivated: { page.m.deleteAll(); confirmClear.accept() } }
    }
}
