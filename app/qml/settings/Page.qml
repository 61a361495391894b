// The scrolling frame of one settings page: the title (with an optional
// subtitle) and an accessory at the trailing edge, then the page's
// sections, 28 apart. The page paints nothing behind itself.
import QtQuick
import QtQuick.Controls.Basic

Flickable {
    id: page
    property string title
    // Empty: no subtitle line and no gap for one.
    property string subtitle
    // Laid at the header's trailing edge, level with the title's baseline.
    property alias accessory: accessorySlot.data
    // The sections, top to bottom; each takes the page's width.
    default property alias content: column.data

    clip: true
    contentWidth: width
    contentHeight: column.height + 44 + 40
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: page.contentHeight > page.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

    Column {
        id: column
        x: 40
        y: 44
        width: page.width - 80
        spacing: 28

        Item {
            id: header
            width: parent.width
            height: titleBlock.height

            Column {
                id: titleBlock
                width: header.width - accessorySlot.width - (accessorySlot.width > 0 ? 8 : 0)
                spacing: 6
                Text {
                    id: titleText
                    width: parent.width
                    text: page.title
                    font: Theme.displayFont
                    color: Theme.ink
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    visible: page.subtitle.length > 0
                    textFormat: Theme.hasBangla(page.subtitle) ? Text.RichText : Text.PlainText
                    text: Theme.hasBangla(page.subtitle) ? Theme.withBangla(page.subtitle) : page.subtitle
                    font: Theme.bodyFont
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
            Item {
                id: accessorySlot
                anchors.right: parent.right
                // First baselines level: the accessory's centre on the title's first line.
                y: Math.max(0, titleText.y + titleText.baselineOffset - height / 2 - 6)
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }
}
