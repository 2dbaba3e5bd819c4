// The Exit button's glyph, an open door: a lit doorway with the door swung out towards the
// viewer; the normal image and the disabled one (etched) side by side, 20 x 20 design units
// each, in the colours of the 16-colour palette.
inline constexpr char open_door_svg[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
<g stroke-linejoin="round" stroke-width="1">
<rect x="8.5" y="2.5" width="9" height="15" fill="#FFFF00" stroke="#000000"/>
<path d="M9 16H17" stroke="#808000" stroke-width="1.5"/>
<path d="M1.5 0.5L7.5 2.5V17.5L1.5 19.5Z" fill="#800000" stroke="#000000"/>
<rect x="3" y="9.5" width="1.25" height="2" fill="#FFFF00"/>
</g>
<g stroke-linejoin="round" stroke-width="1" fill="none" transform="translate(20.8 0.8)">
<rect x="8.5" y="2.5" width="9" height="15" stroke="#FFFFFF"/>
<path d="M1.5 0.5L7.5 2.5V17.5L1.5 19.5Z" stroke="#FFFFFF"/>
</g>
<g stroke-linejoin="round" stroke-width="1" fill="none" transform="translate(20 0)">
<rect x="8.5" y="2.5" width="9" height="15" stroke="#808080"/>
<path d="M1.5 0.5L7.5 2.5V17.5L1.5 19.5Z" stroke="#808080"/>
</g>
</svg>)svg";
