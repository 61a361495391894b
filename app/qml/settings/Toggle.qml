// The switch of a settings row: no label, bound straight to a setting.
import QtQuick
import QtQuick.Templates as T

T.Switch {
    id: toggle
    focusPolicy: Qt.NoFocus
    implicitWidth: 38
    implicitHeight: 22
    indicator: Rectangle {
        width: 38
        height: 22
        radius: 11
        color: toggle.checked ? Theme.tint : Theme.line
        opacity: toggle.enabled ? 1 : 0.5
        Rectangle {
            x: toggle.checked ? parent.width - width - 2 : 2
            y: 2
            width: 18
            height: 18
            radius: 9
            color: toggle.checked ? Theme.paper : Theme.surface
            border.width: 1
            border.color: Theme.line
            Behavior on x { NumberAnimation { duration: Theme.quickDuration; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickCurve } }
        }
    }
}
