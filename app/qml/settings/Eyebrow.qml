// The upper-case caption above a block of a page.
import QtQuick

Text {
    font.family: Theme.eyebrowFont.family
    font.pixelSize: Theme.eyebrowFont.pixelSize
    font.weight: Theme.eyebrowFont.weight
    font.letterSpacing: 0.8
    font.capitalization: Font.AllUppercase
    color: Theme.muted
}
