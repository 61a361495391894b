// Words per day as squares, one column per week, coloured by the share of
// the busiest day; pages back through time, with a legend.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Column {
    id: calendar
    property QtObject model
    property int weeks: 17
    property bool interactive: true
    property real maxCell: 22
    property int page: 0
    // The share cards draw it light in any appearance.
    property QtObject scheme: Theme
    readonly property var columns: model && model.revision >= 0 ? model.calendar(weeks, page) : []
    readonly property real cell: Math.min(maxCell, Math.max(4, (width - 30 - 4 * weeks) / Math.max(1, weeks)))
    width: parent ? parent.width : implicitWidth
    spacing: 8
    InsightsPalette { id: colours; dark: calendar.scheme.dark }

    Item {
        width: calendar.width
        height: 18
        IconButton {
            visible: calendar.interactive
            symbol: "chevron-left"
            color: calendar.scheme.muted
            onClicked: calendar.page = calendar.page + 1
        }
        IconButton {
            visible: calendar.interactive
            anchors.right: parent.right
            symbol: "chevron-right"
            color: calendar.scheme.muted
            opacity: calendar.page === 0 ? 0.3 : 1
            enabled: calendar.page > 0
            onClicked: calendar.page = Math.max(calendar.page - 1, 0)
        }
    }
    Row {
        spacing: 4
        Column {
            width: 30
            spacing: 4
            Item { width: 1; height: 16 }
            Repeater {
                model: ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]
                delegate: Item {
                    required property var modelData
                    width: calendar.cell
                    height: calendar.cell
                    Text { anchors.verticalCenter: parent.verticalCenter; text: parent.modelData; font: Theme.ui(11); color: calendar.scheme.muted }
                }
            }
        }
        Repeater {
            model: calendar.columns
            delegate: Column {
                id: week
                required property var modelData
                width: calendar.cell
                spacing: 4
                Item {
                    width: calendar.cell
                    height: 16
                    Text { text: week.modelData.label; font: Theme.ui(11); color: calendar.scheme.muted }
                }
                Repeater {
                    model: week.modelData.days
                    delegate: Rectangle {
                        id: square
                        required property var modelData
                        width: calendar.cell
                        height: calendar.cell
                        radius: 3
                        color: modelData.kind === "future" ? colours.future
                             : modelData.kind === "level" ? colours.streakLevels[modelData.level] : colours.empty
                        ToolTip.visible: tipHover.hovered
                        ToolTip.text: modelData.tip
                        HoverHandler { id: tipHover }
                    }
                }
            }
        }
    }
    Item { width: 1; height: 2 }
    Row {
        spacing: 8
        Text { text: "More"; font: Theme.ui(12); color: calendar.scheme.muted; anchors.verticalCenter: parent.verticalCenter }
        Repeater {
            model: [3, 2, 1, 0]
            delegate: Rectangle { required property int modelData; width: 18; height: 18; radius: 3; color: colours.streakLevels[modelData] }
        }
        Text { text: "Less"; font: Theme.ui(12); color: calendar.scheme.muted; anchors.verticalCenter: parent.verticalCenter }
    }
}
