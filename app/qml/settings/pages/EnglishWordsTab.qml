// The engine's English words written in Bangla, with the user's edits: a
// search, three filters, the list a page at a time, and each row's check,
// edit and remove.
import QtQuick
import ".."

Column {
    id: view
    property QtObject tab: null
    spacing: 14

    Component.onCompleted: if (tab) tab.load()

    Notice {
        objectName: "englishOffNotice"
        visible: view.tab !== null && !view.tab.englishWordsOn
        symbol: "circle-pause"
        title: "English words are turned off"
        detail: "Turn on “English words in Bangla” on the Keyboard page to use them while typing."
    }

    Item {
        width: parent.width
        height: Math.max(search.height, filters.height)

        Row {
            spacing: 12
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                id: search
                width: searchRow.width + 20
                height: searchRow.height + 14
                radius: 8
                color: Theme.surface
                border.width: 1
                border.color: Theme.line
                Row {
                    id: searchRow
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 14; color: Theme.faint }
                    TextInput {
                        id: query
                        objectName: "searchField"
                        width: 170
                        anchors.verticalCenter: parent.verticalCenter
                        font: Theme.bodyFont
                        color: Theme.ink
                        clip: true
                        selectByMouse: true
                        text: view.tab ? view.tab.query : ""
                        onTextEdited: view.tab.query = text
                        Text {
                            visible: query.text.length === 0
                            text: qsTr("Search English or Bangla")
                            font: query.font
                            color: Theme.faint
                        }
                    }
                }
            }
            Rectangle {
                id: filters
                width: 320
                height: 28
                radius: 7
                color: Theme.wash
                anchors.verticalCenter: parent.verticalCenter
                Row {
                    anchors.fill: parent
                    anchors.margins: 2
                    Repeater {
                        model: view.tab ? view.tab.filterNames : []
                        delegate: Rectangle {
                            required property int index
                            required property string modelData
                            readonly property bool chosen: view.tab !== null && view.tab.filter === index
                            width: (filters.width - 4) / 3
                            height: parent.height
                            radius: 6
                            color: chosen ? Theme.card : "transparent"
                            border.width: chosen ? 1 : 0
                            border.color: Theme.line
                            Text {
                                anchors.centerIn: parent
                                text: qsTr(modelData)
                                font: Theme.ui(12, chosen ? Font.DemiBold : Font.Normal)
                                color: chosen ? Theme.ink : Theme.muted
                            }
                            MouseArea { anchors.fill: parent; onClicked: view.tab.filter = index }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "countLine"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: view.tab ? view.tab.countLine : ""
            font: Theme.smallFont
            color: Theme.muted
        }
    }

    RowGroup {
        visible: view.tab !== null && view.tab.matchCount > 0
        Repeater {
            model: view.tab ? view.tab.rows : []
            delegate: SpellingRow {
                id: row
                required property int index
                required property var modelData
                readonly property bool removed: modelData.removed
                spelling: modelData.en
                bangla: modelData.first
                last: modelData.last
                verticalPadding: 11
                opacity: removed ? 0.55 : 1
                onDoubleClicked: if (!removed) view.tab.edit(index)

                Text {
                    visible: row.modelData.others.length > 0
                    text: row.modelData.others
                    textFormat: Text.PlainText
                    font: Theme.banglaFont
                    color: Theme.faint
                }
                Tag { visible: row.modelData.banglaFirst; text: qsTr("Bangla first") }
                Tag { visible: row.modelData.tag.length > 0; text: qsTr(row.modelData.tag) }

                resting: Icon {
                    visible: row.modelData.checked
                    name: "check"
                    size: 13
                    color: Theme.good
                }
                buttons: [
                    IconButton {
                        visible: !row.removed
                        symbol: row.modelData.checked ? "circle-check" : "circle"
                        tip: row.modelData.checked ? qsTr("Mark as not checked") : qsTr("Mark as checked")
                        onClicked: view.tab.toggleChecked(row.index)
                    },
                    IconButton {
                        visible: !row.removed
                        symbol: "pencil"
                        tip: qsTr("Edit")
                        onClicked: view.tab.edit(row.index)
                    },
                    IconButton {
                        symbol: row.removed ? "undo-2" : "trash-2"
                        tip: row.removed ? qsTr("Bring back") : qsTr("Remove")
                        onClicked: view.tab.toggleRemoved(row.index)
                    }
                ]
            }
        }
    }

    Item {
        visible: view.tab !== null && view.tab.offersMore
        width: parent.width
        height: more.implicitHeight
        PillButton {
            id: more
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "plain"
            text: qsTr("Show more")
            onClicked: view.tab.showMore()
        }
    }

    Notice {
        objectName: "emptyNotice"
        visible: view.tab !== null && view.tab.matchCount === 0
        symbol: "book-a"
        title: view.tab ? view.tab.emptyTitle : ""
        detail: "Add it with Add English word, and Zarvik will offer it while you type."
    }
}
