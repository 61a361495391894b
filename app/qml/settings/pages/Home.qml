// Home: the greeting, the update card, the getting-started checklist, the
// suggestion style, and a side card with the counts and the fonts.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Flickable {
    id: home
    property QtObject pageModel
    readonly property string title: "Home"

    clip: true
    contentWidth: width
    contentHeight: Math.max(main.height, side.y + side.height) + 44 + 40
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: home.contentHeight > home.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

    // The checklist's own row: a settings row whose control is the step's
    // accessory followed by its status mark.
    component StepRow: SettingRow {
        id: step
        property bool done: false
        default property alias accessory: accessories.data
        Row {
            spacing: 12
            Row { id: accessories; anchors.verticalCenter: parent.verticalCenter }
            Icon {
                objectName: "stepMark"
                anchors.verticalCenter: parent.verticalCenter
                name: step.done ? "circle-check" : "circle"
                color: step.done ? Theme.good : Theme.faint
                size: 20
            }
        }
    }

    component Stat: Row {
        property double value
        property string label
        spacing: 6
        Text { id: figure; text: home.pageModel ? home.pageModel.stat(parent.value) : ""; font.family: Theme.displayFamily; font.pixelSize: 28; color: Theme.ink }
        Text { anchors.baseline: figure.baseline; text: parent.label; font: Theme.bodyFont; color: Theme.ink }
    }


    Column {
        id: main
        x: 40
        y: 44
        width: home.width - 80 - 24 - side.width
        spacing: 28

        Text {
            objectName: "greeting"
            width: parent.width
            wrapMode: Text.Wrap
            text: home.pageModel ? home.pageModel.greeting : "Welcome to Zarvik"
            font: Theme.displayFont
            color: Theme.ink
        }

        // The update card: nothing at all unless a release waits.
        Rectangle {
            objectName: "updateCard"
            visible: home.pageModel !== null && home.pageModel.updateShown
            width: parent.width
            height: visible ? updateRow.implicitHeight + 36 : 0
            radius: 12
            color: Theme.lilac
            border.width: 1
            border.color: Theme.lilacLine
            Row {
                id: updateRow
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 16
                Column {
                    width: parent.width - buttons.width - 16
                    spacing: 4
                    Text { width: parent.width; wrapMode: Text.Wrap; text: home.pageModel ? home.pageModel.updateTitle : ""; font: Theme.ui(15, Font.DemiBold); color: Theme.ink }
                    Text { width: parent.width; wrapMode: Text.Wrap; text: home.pageModel ? home.pageModel.updateNotes : ""; font: Theme.ui(13); color: Theme.muted }
                }
                Row {
                    id: buttons
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    PillButton { text: "Later"; kind: "plain"; onClicked: home.pageModel.laterUpdate() }
                    PillButton {
                        visible: home.pageModel !== null && home.pageModel.updateState === "staged"
                        text: "Restart to update"; kind: "accent"
                        onClicked: home.pageModel.restartToUpdate()
                    }
                    Text {
                        visible: home.pageModel !== null && home.pageModel.updateState === "downloading"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Downloading…"; font: Theme.smallFont; color: Theme.muted
                    }
                    PillButton {
                        visible: home.pageModel !== null && home.pageModel.updateState === "available"
                        text: "Download"; kind: "accent"
                        onClicked: home.pageModel.downloadUpdate()
                    }
                }
            }
        }

        Section {
            title: "Get started"
            RowGroup {
                StepRow {
                    objectName: "stepSignIn"
                    title: "Sign in with Tovarin"
                    detail: "Your Zarvik account is your Tovarin account. New? Sign up free."
                    done: home.pageModel !== null && home.pageModel.signedIn
                    PillButton { objectName: "signIn"; visible: !(home.pageModel && home.pageModel.signedIn); text: "Sign in"; kind: "primary"; onClicked: home.pageModel.signIn() }
                }
                StepRow {
                    objectName: "stepTurnOn"
                    title: "Turn on Zarvik"
                    detail: "Adds Zarvik to the input sources in your desktop's keyboard menu."
                    done: home.pageModel !== null && home.pageModel.enabled
                    PillButton { objectName: "turnOn"; visible: !(home.pageModel && home.pageModel.enabled); text: "Turn on"; kind: "primary"; onClicked: home.pageModel.turnOn() }
                }
                StepRow {
                    objectName: "stepSwitch"
                    title: "Switch to Zarvik in any app"
                    detail: "Press Super+Space (Ctrl+Space outside GNOME) to switch between Zarvik and English."
                    done: stats.totalWords > 0
                }
                StepRow {
                    objectName: "stepType"
                    title: "Type the way it sounds"
                    detail: "ami banglay gan gai  →  আমি বাংলায় গান গাই"
                    last: true
                    done: stats.totalWords >= 50
                    PillButton { objectName: "openGuide"; text: "Open guide"; kind: "plain"; onClicked: home.pageModel.goTo("guide") }
                }
            }
        }

        Section {
            title: "Suggestion style"
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Pick how Zarvik shows suggestions while you type. Use the arrow keys to move between them."
                font: Theme.smallFont
                color: Theme.muted
            }
            StylePicker { minimum: 330; columns: 2 }
        }
    }

    Rectangle {
        id: side
        x: home.width - 40 - width
        y: 44 + 52
        width: 250
        height: sideColumn.height
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.line

        Column {
            id: sideColumn
            width: parent.width
            Column {
                x: 22
                width: parent.width - 44
                topPadding: 22
                bottomPadding: 22
                spacing: 10
                Stat { objectName: "statTotal"; value: stats.totalWords; label: "total words" }
                Stat { objectName: "statToday"; value: stats.todayWords; label: "today" }
                Stat { objectName: "statStreak"; value: stats.streak; label: "day streak" }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.line }
            Column {
                x: 22
                width: parent.width - 44
                topPadding: 22
                bottomPadding: 22
                spacing: 6
                Text { text: "Bangla fonts, included"; font: Theme.ui(14, Font.DemiBold); color: Theme.ink }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Zarvik installs free Bangla fonts for every app on your computer."
                    font: Theme.ui(13)
                    color: Theme.muted
                }
                Item { width: 1; height: 10 - parent.spacing }
                PillButton {
                    objectName: "seeFonts"
                    width: parent.width
                    text: "See Bangla fonts"
                    kind: "accent"
                    onClicked: home.pageModel.goTo("fonts")
                }
            }
        }
    }
}
