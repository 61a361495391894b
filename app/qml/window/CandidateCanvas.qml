import QtQuick

// The suggestion window's root: the content hugs the corner nearest the
// caret, fades in and out and moves 5 pt away from the caret when hidden.
Item {
    id: root

    CandidateContent {
        id: content
        property real shift: view.shown ? 0 : (view.anchorBottom ? -5 : 5)
        y: (view.anchorBottom ? root.height - height : 0) + shift
        opacity: view.shown ? 1 : 0
        Behavior on opacity {
            enabled: view.animateShown
            NumberAnimation { duration: view.shownDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: view.shownCurve }
        }
        Behavior on shift {
            enabled: view.animateShown
            NumberAnimation { duration: view.shownDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: view.shownCurve }
        }
    }
}
