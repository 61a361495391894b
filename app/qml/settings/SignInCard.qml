// The account card while signed out: sign in or sign up in the browser.
import QtQuick

Column {
    id: card
    spacing: 14
    padding: 20
    width: 340

    readonly property real inner: width - 2 * padding

    Column {
        width: card.inner
        spacing: 4
        Text {
            text: qsTr("Sign in to Zarvik")
            font: Theme.ui(17, Font.Bold)
            color: Theme.ink
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Use your Tovarin account. New to Tovarin? Sign up free, it takes a minute.")
            font: Theme.ui(12, Font.Normal)
            color: Theme.muted
        }
    }
    TovarinLoginButton {
        objectName: "loginButton"
        width: card.inner
        text: "Login with Tovarin"
        busy: account ? account.busy : false
        onClicked: account ? account.beginSignIn(false) : settingsWindow.beginSignIn(false)
    }
    TovarinLoginButton {
        objectName: "signUpButton"
        width: card.inner
        text: "Sign up with Tovarin"
        onClicked: account ? account.beginSignIn(true) : settingsWindow.beginSignIn(true)
    }
    Text {
        width: card.inner
        wrapMode: Text.Wrap
        text: qsTr("Signing up? Tovarin emails you a link to finish. Then come back and click Login with Tovarin.")
        font: Theme.ui(11, Font.Normal)
        color: Theme.faint
    }
    Text {
        objectName: "accountError"
        width: card.inner
        visible: text.length > 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: account ? account.error : ""
        font: Theme.ui(12, Font.Normal)
        color: "#d70015"
    }
}
