// The entries of the History page: one caption and one card per day, newest
// day first. Every row is built (at most 500); the page scrolls.
import QtQuick
import ".."

Column {
    id: list
    property var groups: []
    signal deleteEntry(var id)
    signal copyText(string text)

    spacing: 26
    Repeater {
        model: list.groups
        delegate: Column {
            id: day
            required property var modelData
            width: list.width
            spacing: 10
            Eyebrow { text: day.modelData.caption }
            RowGroup {
                Repeater {
                    model: day.modelData.rows
                    delegate: HistoryRow {
                        required property var modelData
                        width: day.width
                        entry: modelData
                        onDeleteEntry: (id) => list.deleteEntry(id)
                        onCopyText: (text) => list.copyText(text)
                    }
                }
            }
        }
    }
}
