// The Open button's glyph, an open folder: the normal image and the disabled one (etched)
// side by side, 20 x 20 design units each, in the colours of the 16-colour palette.
inline constexpr char open_folder_svg[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
<g stroke-linejoin="round" stroke-width="1">
<path d="M2.5 17.5V4.5H7.5L9 6H16.5V17.5Z" fill="#808000" stroke="#000000"/>
<path d="M2.5 17.5L6 8.5H19.5L16 17.5Z" fill="#FFFF00" stroke="#000000"/>
</g>
<g stroke-linejoin="round" stroke-width="1" fill="none" transform="translate(20.8 0.8)">
<path d="M2.5 17.5V4.5H7.5L9 6H16.5V8.5" stroke="#FFFFFF"/>
<path d="M2.5 17.5L6 8.5H19.5L16 17.5Z" stroke="#FFFFFF"/>
</g>
<g stroke-linejoin="round" stroke-width="1" fill="none" transform="translate(20 0)">
<path d="M2.5 17.5V4.5H7.5L9 6H16.5V8.5" stroke="#808080"/>
<path d="M2.5 17.5L6 8.5H19.5L16 17.5Z" stroke="#808080"/>
</g>
</svg>)svg";
