/*
 * Holds the built-in logo as SVG text, used when no other source was set before the first render.
 */
#include "ui/theme/brand_logo.hpp"

namespace ui::logo {

// Three bars of light, like clips on a timeline, under a spark, on a violet rounded square.
std::string_view product_logo_svg() {
    // The svg delimiter is needed because the markup itself contains a closing bracket followed by
    // a quote, which would end a plain raw string. The literal lives for the whole run, so the
    // returned view stays valid. The backing square spans the whole viewBox and only its corners
    // are rounded, so the opaque box is the full raster and resampling crops nothing.
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024">
<defs>
<linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="1024">
<stop offset="0" stop-color="#4A36B8"/><stop offset="1" stop-color="#140D3F"/>
</linearGradient>
<linearGradient id="beam" gradientUnits="userSpaceOnUse" x1="0" y1="300" x2="0" y2="740">
<stop offset="0" stop-color="#FFD98A"/><stop offset="1" stop-color="#FF6F61"/>
</linearGradient>
<filter id="lift" x="-25%" y="-25%" width="150%" height="150%">
<feGaussianBlur in="SourceAlpha" stdDeviation="24"/><feOffset dy="20" result="shade"/>
<feFlood flood-color="#07041A" flood-opacity="0.6"/><feComposite in2="shade" operator="in"/>
<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>
</defs>
<rect width="1024" height="1024" rx="200" fill="url(#sky)"/>
<g filter="url(#lift)" transform="rotate(-12 512 540)">
<rect x="208" y="356" width="440" height="96" rx="48" fill="url(#beam)"/>
<rect x="300" y="492" width="516" height="96" rx="48" fill="#FFFFFF"/>
<rect x="208" y="628" width="320" height="96" rx="48" fill="url(#beam)"/>
</g>
<path d="M752 164C766 236 786 256 858 270C786 284 766 304 752 376C738 304 718 284 646 270C718 256 738 236 752 164Z" fill="#FFF3D6"/>
</svg>
)svg";
}

}  // namespace ui::logo
