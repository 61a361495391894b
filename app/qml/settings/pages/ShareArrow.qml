// An arrow of the share sheet's carousel.
import QtQuick
import QtQuick.Templates as T
import ".."

T.AbstractButton {
    id: arrow
    property string symbol
    focusPolicy: Qt.NoFocus
    implicitWidth: 34
    implicitHeight: 34
    opacity: pressed ? 0.6 : 1
    contentItem: Icon { name: arrow.symbol; size: 26; color: "#1a1a1a" }
}
