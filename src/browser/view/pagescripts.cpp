/*
 * Supplies the script that puts an img before each VML picture shape, marking the shape so that a
 * second run adds nothing.
 */
#include "browser/view/pagescripts.h"

namespace browser {

QString OfficePictureScript()
{
    // The raw string keeps both backslashes; JavaScript reduces them to one, which makes the
    // selector read the colon as part of the tag name.
    return QStringLiteral(R"JS(
(function () {
  for (const data of document.querySelectorAll('v\\:imagedata[src]')) {
    const shape = data.closest('v\\:shape, v\\:rect, v\\:roundrect, v\\:oval') || data;
    if (shape.hasAttribute('data-reader-picture')) continue;
    shape.setAttribute('data-reader-picture', '');
    // A plain picture that the office program wrote beside it already.
    let next = shape.nextElementSibling;
    if (next && next.tagName === 'IMG') continue;
    const img = document.createElement('img');
    img.setAttribute('src', data.getAttribute('src'));
    img.setAttribute('style', shape.getAttribute('style') || '');
    img.alt = data.getAttribute('o:title') || '';
    shape.parentNode.insertBefore(img, shape);
  }
})();
)JS");
}

} // namespace browser
