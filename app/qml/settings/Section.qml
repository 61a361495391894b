// One section of a page: the eyebrow right above the block it captions.
import QtQuick

Column {
    id: section
    property alias title: eyebrow.text
    default property alias content: body.data
    width: parent ? parent.width : implicitWidth
    spacing: 10
    Eyebrow { id: eyebrow; visible: text.length > 0 }
    Column { id: body; width: section.width; spacing: 10 }
}
