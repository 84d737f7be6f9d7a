// The image block: a top-level <img src alt title> in the document, drawn as the
// picture with its alternative text field under it.
import Image from '@tiptap/extension-image';
import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from '@tiptap/react';
import { ImageOff } from 'lucide-react';
import { isAllowedImageSource, useImage } from '../../images/localImages';
import { formatMessage } from '../../i18n/messages';
import { useLanguage } from '../../i18n/language';

export const ImageBlock = Image.extend({
  // Dragged, it could land inside a list item or a quote, where the Markdown has no image.
  draggable: false,

  addAttributes() {
    return {
      src: { default: null },
      // Always written, empty when missing, as the converter writes it.
      alt: {
        default: '',
        parseHTML: (element) => element.getAttribute('alt') ?? '',
        renderHTML: (attributes) => ({ alt: attributes.alt ?? '' }),
      },
      title: { default: null },
    };
  },

  // Only the sources an article can keep: anything else would show until the article is opened again.
  parseHTML() {
    return [{ tag: 'img[src]', getAttrs: (element) => (isAllowedImageSource(element.getAttribute('src') ?? '') ? null : false) }];
  },

  // No Markdown typed into the text turns into an image: the dialog checks the source.
  addInputRules() {
    return [];
  },

  addNodeView() {
    return ReactNodeViewRenderer(ImageBlockView);
  },
}).configure({ inline: false, allowBase64: false });

function ImageBlockView({ node, updateAttributes, selected, editor }: ReactNodeViewProps) {
  const language = useLanguage();
  const source = String(node.attrs.src ?? '');
  const alt = String(node.attrs.alt ?? '');
  const title = node.attrs.title == null ? undefined : String(node.attrs.title);
  const image = useImage(source);
  return (
    <NodeViewWrapper
      data-testid="image-block"
      data-source={source}
      className={`quillora-image-block my-5 flex flex-col gap-2 rounded-xl p-1 ${selected ? 'ring-2 ring-indigo-300' : ''}`}
    >
      {image.address ? (
        <img src={image.address} alt={alt} title={title} className="mx-auto block max-h-[28rem] max-w-full rounded-lg" />
      ) : (
        <div className="flex h-32 items-center justify-center gap-2 rounded-lg bg-slate-100 text-sm text-slate-500">
          {image.missing && (
            <>
              <ImageOff size={18} /> {formatMessage({ code: 'page.imageUnavailable' }, language)}
            </>
          )}
        </div>
      )}
      <input
        data-testid="input-image-alt"
        type="text"
        value={alt}
        readOnly={!editor.isEditable}
        aria-label={formatMessage({ code: 'page.imageAltLabel' }, language)}
        placeholder={formatMessage({ code: 'page.imageAltHint' }, language)}
        onChange={(event) => updateAttributes({ alt: event.target.value })}
        className="w-full rounded-lg border border-slate-200 px-3 py-1.5 text-sm italic text-slate-600 outline-none placeholder:text-slate-500 focus:border-indigo-400 focus:ring-2 focus:ring-indigo-100"
      />
    </NodeViewWrapper>
  );
}
