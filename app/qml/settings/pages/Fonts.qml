// The Bangla fonts page: the families the program ships with their status
// and an Install or Remove button, how to use them, the other Bangla fonts
// of this computer, and where to find more. Every showing works the
// statuses out again, off the window's thread.
import QtQuick
import ".."

Page {
    id: page
    property QtObject pageModel
    readonly property QtObject m: pageModel
    title: "Bangla fonts"
    subtitle: "Zarvik installs these free fonts for you. Pick them from the font menu in any app."
    Component.onCompleted: if (m) m.appear()

    Section {
        title: page.m ? page.m.countLine : "0 fonts installed by Zarvik"
        Text {
            objectName: "fontsMessage"
            visible: text.length > 0
            width: parent.width
            text: page.m ? page.m.message : ""
            font: Theme.smallFont
            color: Theme.muted
            wrapMode: Text.Wrap
        }
        RowGroup {
            objectName: "fontRows"
            Repeater {
                model: page.m ? page.m.rows : []
                delegate: FontRow {
                    required property var modelData
                    row: modelData
                    onInstall: page.m.install(modelData.name)
                    onRemove: page.m.remove(modelData.name)
                }
            }
        }
    }

    Section {
        title: "How to use them"
        RowGroup {
            SettingRow {
                title: "LibreOffice, GIMP, Inkscape, Canva…"
                detail: "Select your Bangla text, open the app's font menu and choose a font above."
            }
            SettingRow {
                title: "Websites and Google Docs"
                detail: "Web pages choose their own fonts. Fonts installed on your computer are used where a site lets you pick."
                last: true
            }
        }
    }

    Section {
        objectName: "otherFonts"
        visible: page.m && page.m.otherFamilies.length > 0
        title: "Other Bangla fonts on this computer"
        Grid {
            id: grid
            width: parent.width
            columns: Math.max(1, Math.floor((width + 8) / (190 + 8)))
            readonly property real cellWidth: (width - (columns - 1) * 8) / columns
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: page.m ? page.m.otherFamilies : []
                delegate: Rectangle {
                    required property string modelData
                    width: grid.cellWidth
                    height: tile.height + 24
                    radius: 10
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.line
                    Column {
                        id: tile
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 4
                        Text { text: "বাংলা"; font.family: modelData; font.pixelSize: 20; color: Theme.ink }
                        Text { width: parent.width; text: modelData; font: Theme.smallFont; color: Theme.muted; elide: Text.ElideRight; maximumLineCount: 1 }
                    }
                }
            }
        }
    }

    Section {
        title: "Want more?"
        RowGroup {
            SettingRow {
                title: "All free Bangla fonts on Google Fonts"
                detail: "Download a font, then put its files into your fonts folder."
                PillButton { objectName: "browseFonts"; kind: "plain"; text: "Browse"; onClicked: if (page.m) page.m.browse() }
            }
            SettingRow {
                title: "Your fonts folder"
                detail: "See and manage the fonts installed for you" + (page.m && page.m.fontsFolder.length > 0 ? ", in " + page.m.fontsFolder + "." : ".")
                last: true
                PillButton { objectName: "openFontsFolder"; kind: "plain"; text: "Open"; onClicked: if (page.m) page.m.openFolder() }
            }
        }
    }
}
