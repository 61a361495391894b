// A line icon of the window's icon set, drawn in a colour of the theme.
import QtQuick

Image {
    property string name
    property color color: Theme.ink
    property int size: 18
    width: size
    height: size
    sourceSize: Qt.size(size * Screen.devicePixelRatio, size * Screen.devicePixelRatio)
    source: name.length > 0 ? "image://icon/" + name + "?" + String(color).slice(1) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
}
