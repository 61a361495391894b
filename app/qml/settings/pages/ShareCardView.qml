// One highlight card, 1200 × 800, always in the light scheme: soft shapes on
// a pale ground, the heading, the card's figures and the footer. It draws
// what the share sheet's model says of the card; the speed gauge and the
// streak calendar are the Insights page's own views.
import QtQuick
import ".."

Item {
    id: view
    property QtObject model
    property int card: 0
    readonly property var content: model && model.revision >= 0 ? model.card(card) : ({})
    readonly property var palettes: [
        ["#ddf1fd", "#c4e6fa", "#063f66"], ["#fff3c4", "#fbe59a", "#5c4300"], ["#ddf5ea", "#c3ebd9", "#0f4d36"],
        ["#ddf1fd", "#c4e6fa", "#063f66"], ["#fde7da", "#f9d2bc", "#6b2d0e"], ["#ede7fb", "#dcd1f6", "#35236b"]]
    readonly property var colours: palettes[card >= 0 && card < 6 ? card : 0]
    readonly property color ink: colours[2]
    readonly property string bangla: Theme.banglaFamily
    width: 1200
    height: 800
    clip: true
    ThemePalette { id: light; dark: false }

    Rectangle { anchors.fill: parent; color: view.colours[0] }
    Rectangle { x: 620; y: -240; width: 760; height: 760; radius: 380; color: view.colours[1] }
    Rectangle {
        x: 60 - 375; y: 780 - 375; width: 750; height: 750; radius: 375
        color: "transparent"; border.width: 110; border.color: view.colours[1]
    }
    Rectangle {
        x: 760; y: 260; width: 420; height: 900; radius: 200
        color: view.colours[1]; opacity: 0.7; rotation: 28; antialiasing: true
    }

    Item {
        id: column
        x: 72; y: 80; width: 1056; height: 656
        Text {
            id: heading
            text: view.content.title || ""
            font: Qt.font({ family: Theme.uiFamily, pixelSize: 60, weight: Font.DemiBold })
            color: view.ink
        }
        Loader {
            id: body
            objectName: "cardBody"
            y: heading.height + 44
            width: column.width
            height: footer.y - y
            sourceComponent: [highlights, speed, words, streak, topWords, apps][view.card >= 0 && view.card < 6 ? view.card : 0]
        }
        Item {
            id: footer
            width: column.width
            height: 64
            y: column.height - height
            Row {
                spacing: 12
                anchors.verticalCenter: parent.verticalCenter
                Image { source: "../zarvik.svg"; width: 64; height: 64; sourceSize: Qt.size(128, 128); smooth: true }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Zarvik Keyboard"
                    font: Qt.font({ family: Theme.uiFamily, pixelSize: 44, weight: Font.Bold })
                    color: view.ink
                }
            }
            Text {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: "tovarin.com"
                font: Qt.font({ family: Theme.uiFamily, pixelSize: 30, weight: Font.Medium })
                color: view.ink
            }
        }
    }

    Component {
        id: highlights
        Column {
            spacing: 26
            Repeater {
                model: 2
                delegate: Row {
                    id: pair
                    required property int index
                    spacing: 26
                    Repeater {
                        model: 2
                        delegate: ShareTile {
                            required property int index
                            readonly property var tile: (view.content.tiles || [])[pair.index * 2 + index] || ({})
                            width: (column.width - 26) / 2
                            value: tile.value || ""
                            label: tile.label || ""
                        }
                    }
                }
            }
        }
    }

    Component {
        id: speed
        Item {
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 60
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: column.width - 60 - 440
                    spacing: 10
                    Text {
                        width: parent.width
                        text: view.content.bigNumber || "0"
                        font.family: "EB Garamond"; font.pixelSize: 200
                        fontSizeMode: Text.HorizontalFit; minimumPixelSize: 60; maximumLineCount: 1
                        color: view.ink
                    }
                    Text { text: view.content.caption || ""; font.family: "EB Garamond"; font.pixelSize: 44; color: view.ink }
                    Text {
                        width: parent.width
                        topPadding: 12
                        text: view.content.note || ""
                        font: Qt.font({ family: Theme.uiFamily, pixelSize: 26, weight: Font.DemiBold, capitalization: Font.AllUppercase, letterSpacing: 2 })
                        elide: Text.ElideRight
                        color: view.ink
                    }
                }
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 440; height: 240
                    SpeedGauge {
                        anchors.fill: parent
                        scheme: light
                        scale: 2.2
                        wpm: view.content.wpm || 0
                        fraction: view.content.gaugeFraction || 0
                        rating: view.content.note || ""
                        // The arc's line is 2.2 times as wide as on the page: the
                        // circle shrinks by the extra half width to stay inside.
                        geometry: {
                            const g = view.model ? view.model.gauge(440, 240) : { diameter: 0, frameHeight: 0, radius: 0 }
                            return { diameter: g.diameter, frameHeight: g.frameHeight, radius: Math.max(0, g.radius - 9 * 1.2) }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: words
        Column {
            spacing: 18
            Text {
                width: column.width
                text: view.content.bigNumber || "0"
                font.family: "EB Garamond"; font.pixelSize: 180
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 60; maximumLineCount: 1
                color: view.ink
            }
            Text { text: view.content.caption || ""; font.family: "EB Garamond"; font.pixelSize: 40; color: view.ink }
            Text {
                width: column.width
                topPadding: 20
                text: view.content.note || ""
                font: Qt.font({ family: Theme.uiFamily, pixelSize: 34, weight: Font.Medium })
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: view.ink
            }
        }
    }

    Component {
        id: streak
        Row {
            spacing: 40
            Column {
                width: 380
                spacing: 18
                Repeater {
                    model: view.content.tiles || []
                    delegate: ShareTile { required property var modelData; width: 380; value: modelData.value; label: modelData.label }
                }
            }
            Rectangle {
                width: column.width - 380 - 40
                height: calendar.height + 56
                radius: 28
                color: "white"
                StreakCalendar {
                    id: calendar
                    x: 28; y: 28
                    width: parent.width - 56
                    model: view.model
                    scheme: light
                    weeks: 16
                    interactive: false
                    maxCell: 30
                    page: 0
                }
            }
        }
    }

    Component {
        id: topWords
        Grid {
            columns: 3
            columnSpacing: 22
            rowSpacing: 22
            Repeater {
                model: view.content.words || []
                delegate: Rectangle {
                    required property var modelData
                    width: (column.width - 44) / 3
                    height: cell.height + 60
                    radius: 28
                    color: "white"
                    Column {
                        id: cell
                        x: 30; y: 30
                        width: parent.width - 60
                        spacing: 6
                        Text {
                            width: parent.width
                            text: modelData.word
                            font.family: view.bangla; font.pixelSize: 54
                            fontSizeMode: Text.HorizontalFit; minimumPixelSize: 27; maximumLineCount: 1
                            elide: Text.ElideRight
                            color: "#1a1a1a"
                        }
                        Text {
                            width: parent.width
                            text: modelData.line
                            font: Qt.font({ family: Theme.uiFamily, pixelSize: 22, weight: Font.DemiBold, letterSpacing: 1.5 })
                            elide: Text.ElideRight
                            color: "#1a1a1a"
                        }
                    }
                }
            }
        }
    }

    Component {
        id: apps
        Column {
            spacing: 22
            Repeater {
                model: view.content.apps || []
                delegate: Row {
                    required property var modelData
                    spacing: 24
                    Rectangle {
                        width: modelData.width; height: 74; radius: 16
                        color: view.ink
                        Text {
                            anchors.centerIn: parent
                            text: modelData.percent
                            font: Qt.font({ family: Theme.uiFamily, pixelSize: 34, weight: Font.DemiBold })
                            color: "white"
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.title
                        font: Qt.font({ family: Theme.uiFamily, pixelSize: 36, weight: Font.Medium })
                        color: view.ink
                    }
                }
            }
        }
    }
}
