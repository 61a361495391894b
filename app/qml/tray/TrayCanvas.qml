import QtQuick

// The tray window's root: the tray hugs the edge nearest the suggestions
// and fades in and out with the model's trayShown.
Item {
    id: root
    TrayContent {
        id: tray
        y: trayView.above ? root.height - height : 0
        opacity: trayView.shown ? 1 : 0
        Behavior on opacity {
            enabled: !trayView.rehearsing
            NumberAnimation { duration: trayView.shown ? 360 : 160; easing.type: Easing.BezierSpline; easing.bezierCurve: trayView.shown ? [0.22, 0.61, 0.36, 1.0, 1, 1] : [0.42, 0.0, 0.58, 1.0, 1, 1] }
        }
    }
}
