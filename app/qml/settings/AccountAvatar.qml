// The account holder's round picture. The downloaded profile picture when
// the profile has one and no animated avatar; otherwise the maker's
// animated avatar page over a fallback that stays until the page has
// passed and drawn: the page's still picture from an earlier display, else
// the first letter of the name on a blue disc, else (nobody signed in) the
// person symbol. The page is drawn only for a signed-in account.
import QtQuick
import Zarvik.Account

Item {
    id: avatar
    property real size: 30
    width: size
    height: size

    readonly property bool signedIn: account ? account.signedIn : false
    readonly property string picture: account ? account.picture : ""
    readonly property string initial: account ? account.initial : ""
    readonly property bool pictureShown: avatar.signedIn && avatar.picture.length > 0
    readonly property string still: account && !pictureShown ? account.avatarStill : ""

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surface
    }
    // Kept round by the account model, which cuts it to a circle.
    Image {
        anchors.fill: parent
        visible: avatar.pictureShown
        source: visible ? avatar.picture : ""
        fillMode: Image.PreserveAspectCrop
        smooth: true
        mipmap: true
    }
    Item {
        objectName: "avatarFallback"
        anchors.fill: parent
        visible: !avatar.pictureShown
        // The still picture is round as the page was shown.
        Image {
            objectName: "avatarStill"
            anchors.fill: parent
            visible: avatar.still.length > 0
            source: avatar.still
            fillMode: Image.PreserveAspectCrop
            smooth: true
            mipmap: true
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: avatar.still.length === 0 && avatar.signedIn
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
            visible: avatar.still.length === 0 && !avatar.signedIn
            name: "user"
            size: Math.round(0.5 * avatar.size)
            color: Theme.faint
        }
    }
    // Unseen until its page passed and drew; it then fades in over the
    // fallback and stays, also while a changed address loads.
    AvatarWebView {
        objectName: "avatarWebView"
        anchors.fill: parent
        visible: avatar.signedIn && !avatar.pictureShown
        pages: account ? account.avatarPages : null
        url: account ? account.avatarPage : ""
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        onSnapshot: function(picture, address) { account.storeAvatarPicture(picture, address) }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.line
    }
}
