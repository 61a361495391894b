// A one-line text field of the pages' sheets and panels: rounded, outlined,
// in the page's colours.
import QtQuick
import QtQuick.Controls.Basic
import ".."

TextField {
    id: field
    font: Theme.bodyFont
    color: Theme.ink
    placeholderTextColor: Theme.faint
    selectionColor: Theme.muted
    selectByMouse: true
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    background: Rectangle {
        radius: 6
        color: Theme.surface
        border.width: 1
        border.color: field.activeFocus ? Theme.muted : Theme.line
    }
}
