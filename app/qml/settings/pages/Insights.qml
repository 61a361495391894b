// The Insights page: the title, the share badge, and two tabs drawn from one
// snapshot of the typing figures, which the model loads away from the
// window and reloads when the history or the word total changes.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Flickable {
    id: page
    property QtObject pageModel
    readonly property QtObject m: pageModel
    readonly property string title: qsTr("Insights")

    clip: true
    contentWidth: width
    contentHeight: column.height + 44 + 40
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
    Component.onCompleted: if (m) m.appear()

    Column {
        id: column
        x: 40
        y: 44
        width: page.width - 80

        Item {
            width: parent.width
            height: Math.max(heading.height, badge.height)
            Text {
                id: heading
                text: page.title
                font: Theme.ui(28, Font.Medium)
                color: Theme.ink
            }
            ShareBadge {
                id: badge
                anchors.right: parent.right
                characters: page.m ? page.m.characters("SHARE • SHARE • SHARE • ") : []
                onClicked: if (page.m) page.m.share()
            }
        }
        Item { width: 1; height: 18 }
        Tabs {
            width: parent.width
            titles: ["Your usage", "Your words"]
            selection: page.m ? page.m.tab : 0
            onSelect: (index) => { if (page.m) page.m.tab = index }
        }
        Item { width: 1; height: 40 }
        Loader {
            width: parent.width
            sourceComponent: page.m && page.m.tab === 0 ? usage : words
        }
    }
    Component { id: usage; UsageTab { model: page.m } }
    Component { id: words; WordsTab { model: page.m } }
}
