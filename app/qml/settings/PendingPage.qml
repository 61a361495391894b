// A page whose view is not written yet: its title and a line saying so.
import QtQuick

Page {
    subtitle: "This page is on its way."
}
