// The colours and fonts of the settings window and the on-screen keyboard,
// resolved for one appearance. The window's palette is the Theme singleton;
// a view that follows another appearance makes a palette of its own.
import QtQuick

QtObject {
    property bool dark: false

    function adaptive(light, darkValue) { return dark ? darkValue : light }

    readonly property color paper: adaptive("#f5f4f0", "#202020")
    readonly property color ink: adaptive("#1a1a1a", "#e9e8e1")
    readonly property color muted: adaptive("#71716e", "#9d9c98")
    readonly property color faint: adaptive("#9d9c98", "#71716e")
    readonly property color tint: adaptive("#1a1a1a", "#e9e8e1")
    readonly property color line: adaptive("#eeebe3", "#30302f")
    readonly property color wash: adaptive("#eeebe3", "#30302f")
    readonly property color card: adaptive("#fcfcfb", "#1a1a1a")
    readonly property color surface: adaptive("#ffffff", "#000000")
    readonly property color inverse: adaptive("#1a1a1a", "#fcfcfb")
    // Text on the inverse fill (a name beginning "on" would read as a
    // signal handler here).
    // Text on the inverse fill; a name beginning "on" would read as a
    // signal handler here.
    readonly property color inverseInk: adaptive("#fcfcfb", "#1a1a1a")
    readonly property color good: adaptive("#034f46", "#84cdc1")
    readonly property color lilac: adaptive("#faf1ff", "#3c2947")
    readonly property color lilacLine: adaptive("#f4e1ff", "#502b66")
    readonly property color accent: "#f0d7ff"
    readonly property color accentInk: "#1a1a1a"

    readonly property string uiFamily: "Figtree"
    // EB Garamond, its digits lining figures: a number never reads as
    // letters ("1 day" as "I day").
    readonly property string displayFamily: "EB Garamond Lining"
    // Bangla on pages: the system's Noto Sans Bengali stands in for the
    // family the desktop may not have.
    readonly property string banglaFamily: "Noto Sans Bengali"

    readonly property font displayFont: Qt.font({ family: displayFamily, pixelSize: 30 })
    readonly property font bodyFont: Qt.font({ family: uiFamily, pixelSize: 14 })
    readonly property font smallFont: Qt.font({ family: uiFamily, pixelSize: 12 })
    readonly property font eyebrowFont: Qt.font({ family: uiFamily, pixelSize: 11, weight: Font.DemiBold })
    readonly property font banglaFont: Qt.font({ family: banglaFamily, pixelSize: 15 })

    // Text that mixes Bangla into Latin, as rich text whose Bangla runs are
    // set in the Bangla family: a space or comma inside a Bangla run then
    // comes from a font that can shape Bangla, not from the UI font. Marks
    // after Bangla (spaces, arrows, brackets) are shaped as Bangla too, so a
    // run lasts until the next Latin letter.
    function hasBangla(text) { return /[\u0980-\u09FF\u0964\u0965]/.test(text) }
    function withBangla(text) {
        const escaped = text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        return escaped.replace(/[\u0980-\u09FF\u0964\u0965][^A-Za-z&]*/g,
                               (run) => "<span style=\"font-family:'" + banglaFamily + "'\">" + run + "</span>")
    }

    // Relative luminance (sRGB), to tell a colour from the paper it sits on.
    function luminance(c) {
        const lin = (v) => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
    }

    // A UI font of another size or weight, as rows, pills and the sidebar use.
    function ui(size, weight) {
        return Qt.font({ family: uiFamily, pixelSize: size, weight: weight === undefined ? Font.Normal : weight })
    }

    // The quick ease: control points (0.42, 0) and (0.58, 1), 0.16 s.
    readonly property int quickDuration: 160
    readonly property var quickCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
}
