#pragma once
// What the editor draws: the layout under the top bar, the top bar, the tool palette, the clip
// menu, coach marks, the inspector's and the view's controls, and panels/, timeline/, monitor/
// and sheets/. Views read the state and reach the commands through listeners and actions; they
// use every role folder below (state/, results/, commands/, documents/) and each other, never
// window/.
