import QtQuick

// The picker tray: the panel and its tab bar, the open tab's sections
// scrolled so the selected cell stays in view, and the key hint.
Item {
    id: content
    width: trayView.contentWidth
    height: trayView.contentHeight

    readonly property var slideCurve: [0.42, 0.0, 0.22, 1.0, 1, 1]
    readonly property var shortEntranceCurve: [0.22, 0.61, 0.36, 1.0, 1, 1]

    TrayLayer { parts: trayView.chrome }

    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => trayView.clickChrome(mouse.x, mouse.y)
    }

    // The open tab's content: replaced as a whole when the tab changes,
    // the new one rising 4 pt into place as it fades in.
    Item {
        id: area
        anchors.fill: parent
        transform: Translate { id: lift }
        SequentialAnimation {
            id: rise
            PauseAnimation { duration: 100 }
            ParallelAnimation {
                NumberAnimation { target: area; property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.BezierSpline; easing.bezierCurve: content.shortEntranceCurve }
                NumberAnimation { target: lift; property: "y"; from: 4; to: 0; duration: 280; easing.type: Easing.BezierSpline; easing.bezierCurve: content.shortEntranceCurve }
            }
        }
        function enter() {
            rise.stop()
            opacity = 0
            lift.y = 4
            rise.start()
        }

        // The category chips, scrolled sideways; a chip scrolls its section's
        // header to the top.
        Flickable {
            x: trayView.stripBox.x
            y: trayView.stripBox.y
            width: trayView.stripBox.width
            height: trayView.stripBox.height
            visible: height > 0
            clip: true
            contentWidth: trayView.stripWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            TrayLayer { parts: trayView.strip; leanBelow: -Infinity }
            MouseArea {
                width: trayView.stripWidth
                height: parent.height
                onClicked: (mouse) => {
                    const top = trayView.clickStrip(mouse.x, mouse.y)
                    if (top >= 0) scroll.jumpTo(top)
                }
            }
        }

        Flickable {
            id: scroll
            objectName: "trayScroll"
            x: trayView.viewport.x
            y: trayView.viewport.y
            width: trayView.viewport.width
            height: trayView.viewport.height
            visible: height > 0
            clip: true
            contentWidth: width
            contentHeight: trayView.scrollHeight
            boundsBehavior: Flickable.StopAtBounds

            NumberAnimation on contentY {
                id: slide
                running: false
                duration: 400
                easing.type: Easing.BezierSpline
                easing.bezierCurve: content.slideCurve
            }
            function slideTo(y) {
                const target = Math.max(0, Math.min(y, contentHeight - height))
                if (Math.abs(target - contentY) < 0.5) return
                slide.stop()
                slide.to = target
                slide.start()
            }
            // Moves only as far as needed to show the whole selected cell.
            function reveal() {
                const r = trayView.selected
                if (r.height <= 0) return
                if (r.y < contentY) slideTo(r.y)
                else if (r.y + r.height > contentY + height) slideTo(r.y + r.height - height)
            }
            function jumpTo(top) { slideTo(top) }

            // One page per tab; only the open tab's shows.
            Repeater {
                model: trayView.pages
                TrayLayer {
                    required property int index
                    required property QtObject modelData
                    parts: modelData
                    leanBelow: trayView.firstScreen
                    visible: index === trayView.page
                    // A page out of sight keeps its band, so scrolling and
                    // resizing the open one touch only the open one's items.
                    // Shown ahead, the band is the cells added last, so each
                    // is drawn once, a slice at a time.
                    Binding on bandTop { when: visible; value: trayView.rehearsing ? trayView.rehearsalTop : scroll.contentY - 40; restoreMode: Binding.RestoreNone }
                    Binding on bandBottom { when: visible; value: trayView.rehearsing ? trayView.rehearsalBottom : scroll.contentY + scroll.height + 40; restoreMode: Binding.RestoreNone }
                }
            }
            MouseArea {
                width: scroll.contentWidth
                height: scroll.contentHeight
                onClicked: (mouse) => trayView.clickContent(mouse.x, mouse.y)
            }

            Rectangle {
                visible: trayView.scrollIndicator
                x: scroll.width - 4
                y: scroll.contentY + scroll.visibleArea.yPosition * scroll.height
                width: 3
                height: scroll.visibleArea.heightRatio * scroll.height
                radius: 1.5
                color: "#80808080"
            }
        }
    }

    Connections {
        target: trayView
        // A new tab starts at the top; a new selection is brought into view.
        // The tab shown last; empty when the next layout is the first.
        property string lastTab
        Component.onCompleted: lastTab = trayView.tab
        function onForgotten() { lastTab = "" }
        function onLayoutChanged() {
            // The first layout, and every layout shown ahead out of sight,
            // shows in place, still.
            if (lastTab === "" || trayView.rehearsing) {
                lastTab = trayView.tab
                slide.stop()
                scroll.contentY = 0
                rise.stop()
                area.opacity = 1
                lift.y = 0
            } else if (trayView.tab !== lastTab) {
                lastTab = trayView.tab
                slide.stop()
                scroll.contentY = 0
                area.enter()
            } else {
                scroll.reveal()
            }
        }
    }
}
