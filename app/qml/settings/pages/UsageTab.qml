// "Your usage": speed, fixes and picks, words with the language split,
// application kinds and the typing streak, from the page's snapshot.
import QtQuick
import ".."

Column {
    id: tab
    property QtObject model
    readonly property var t: model ? model.texts : ({})
    width: parent ? parent.width : implicitWidth
    spacing: 24

    RatioRow {
        width: tab.width
        widths: tab.model ? tab.model.ratioWidths(3, width, [1, 1, 2], 24) : []
        InsightCard {
            BigStat { value: tab.t.wpm || "0"; label: "Words per minute"; info: "Measured over your typing in History." }
            Item { width: 1; height: 6 }
            SpeedGauge {
                width: parent.width
                height: 120
                wpm: tab.model ? tab.model.wpm : 0
                fraction: tab.model ? tab.model.gaugeFraction : 0
                rating: tab.model ? tab.model.speedLabel : ""
                geometry: tab.model ? tab.model.gauge(width, height) : ({ diameter: 0, frameHeight: 0, radius: 0 })
                sizer: tab.model
            }
        }
        InsightCard {
            BigStat { value: tab.t.corrections || "0"; label: "Fixes and picks" }
            Item { width: 1; height: 10 }
            Rectangle { width: parent.width; height: 1; color: Theme.line }
            Item { width: 1; height: 10 }
            InfoLine { text: tab.t.fixesLine || ""; info: "Words where Zarvik's dictionary suggestion replaced the phonetic spelling." }
            InfoLine { text: tab.t.picksLine || ""; info: "Words where you chose another suggestion with ↑ ↓ or a click." }
        }
        InsightCard {
            BigStat { value: tab.t.totalWords || "0"; label: "Total Bangla words typed" }
            Item { width: 1; height: 10 }
            Rectangle { width: parent.width; height: 1; color: Theme.line }
            Item { width: 1; height: 10 }
            Text { width: parent.width; text: tab.model ? tab.model.lengthLabel : ""; font: Theme.ui(15); color: Theme.ink; wrapMode: Text.Wrap }
            Item { width: 1; height: 12 }
            LanguageBar { width: parent.width; model: tab.model }
        }
    }
    RatioRow {
        width: tab.width
        widths: tab.model ? tab.model.ratioWidths(2, width, [1, 1], 24) : []
        InsightCard {
            CardHeading { title: qsTr("App usage"); note: tab.t.appsLine || "" }
            Item { width: 1; height: 14 }
            CategoryBars { width: parent.width; rows: tab.model ? tab.model.categories : [] }
        }
        InsightCard {
            CardHeading { title: tab.t.streakTitle || ""; note: tab.t.recordLine || "" }
            Item { width: 1; height: 14 }
            StreakCalendar { width: parent.width; model: tab.model; weeks: 17; interactive: true; maxCell: 22 }
        }
    }
}
