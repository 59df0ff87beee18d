#pragma once
// What the editor draws: the layout under the top bar, the top bar, the tool palette, the clip
// menu, coach marks, the inspector's and the view's controls, and panels/, timeline/, monitor/
// and sheets/. Views read the state and reach the commands through actions; they use the role
// folders below but commands/ (state/, documents/, results/) and each other, never window/. The
// files that scripts/layers.txt names on the "but" lines of its keep line still include a
// command header, each to be cut loose.
