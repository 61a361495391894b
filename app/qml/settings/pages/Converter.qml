import QtQuick
import ".."

PendingPage { title: "Bijoy converter" }
