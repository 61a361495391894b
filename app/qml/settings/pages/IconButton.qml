// A bare icon that acts as a button, with an optional tooltip.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import ".."

T.AbstractButton {
    id: button
    property string symbol
    property color color: Theme.muted
    property int size: 16
    property string tip

    focusPolicy: Qt.NoFocus
    padding: 2
    implicitWidth: size + 2 * padding
    implicitHeight: size + 2 * padding
    opacity: pressed ? 0.6 : 1
    contentItem: Icon { name: button.symbol; color: button.color; size: button.size }
    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.text: tip
    ToolTip.delay: 600
}
