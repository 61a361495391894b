import QtQuick
import ".."

PendingPage { title: "Spell checker" }
