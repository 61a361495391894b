// The account holder's round picture: the downloaded profile picture when
// there is one, else the first letter of the name on a blue disc, else
// (nobody signed in) the person symbol. The animated avatar page needs a
// web view this build does not have, so its still fallback is what shows.
import QtQuick

Item {
    id: avatar
    property real size: 30
    width: size
    height: size

    readonly property bool signedIn: account ? account.signedIn : false
    readonly property string picture: account ? account.picture : ""
    readonly property string initial: account ? account.initial : ""

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surface
    }
    // The disc with the initial; the picture covers it once it is there.
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: avatar.signedIn && avatar.picture.length === 0
        color: Qt.rgba(18 / 255, 163 / 255, 234 / 255, 1)
        Text {
            anchors.centerIn: parent
            text: avatar.initial
            textFormat: Text.PlainText
            font.pixelSize: 0.45 * avatar.size
            font.bold: true
            color: "white"
        }
    }
    Icon {
        anchors.centerIn: parent
        visible: !avatar.signedIn
        name: "user"
        size: Math.round(0.5 * avatar.size)
        color: Theme.faint
    }
    // Kept round by the account model, which cuts it to a circle.
    Image {
        anchors.fill: parent
        visible: avatar.signedIn && avatar.picture.length > 0
        source: visible ? avatar.picture : ""
        fillMode: Image.PreserveAspectCrop
        smooth: true
        mipmap: true
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.line
    }
}
