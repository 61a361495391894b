// The account card while signed in: who it is, the account's page on the
// maker's site, and signing out.
import QtQuick
import QtQuick.Templates as T

Column {
    id: card
    signal close()
    width: 340
    spacing: 0

    Row {
        padding: 20
        spacing: 14
        AccountAvatar { size: 60; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: card.width - 40 - 60 - 14
            text: account ? account.name : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
            font: Theme.ui(16, Font.DemiBold)
            color: Theme.ink
        }
    }
    Rectangle { width: card.width; height: 1; color: Theme.line }
    Item {
        width: card.width
        height: openButton.implicitHeight + 28
        Text {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Your Tovarin account")
            font: Theme.ui(14, Font.DemiBold)
            color: Theme.ink
        }
        PillButton {
            id: openButton
            objectName: "openAccountButton"
            kind: "plain"
            text: qsTr("Open")
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            onClicked: { if (account) account.openAccountPage(); card.close() }
        }
    }
    Rectangle { width: card.width; height: 1; color: Theme.line }
    T.AbstractButton {
        objectName: "signOutButton"
        width: card.width
        focusPolicy: Qt.NoFocus
        leftPadding: 20
        topPadding: 11
        bottomPadding: 11
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        contentItem: Text {
            text: "Sign out"
            font: Theme.ui(14, Font.Normal)
            color: Theme.ink
        }
        onClicked: { if (account) account.signOut(); card.close() }
    }
    Item { width: 1; height: 6 }
}
